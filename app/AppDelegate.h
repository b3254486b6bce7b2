#pragma once

#include "engine/RecordingManager.h"
#include "pages/PermissionStatus.h"
#include "platform/posix/FreedMemory.h"

#include <QDateTime>
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <optional>

class HistoryStore;
class HotkeyListener;
class MenuBarView;
class Pasteboard;
class PopoverWindow;
class Settings;
class StatusItem;

// The program on the desktop: the launch sequence (tray icon and popover, the system Fn key switched
// off, hotkeys wired to the state machine and the state back to the icon, the floating panel, the
// onboarding window when setup is not complete, the sync of a signed-in user, the activation watch),
// the sync when the program becomes active, the termination sequence, the popover toggle, and the main
// window for a later start. Without a system tray the main window opens at launch instead. Main thread.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    static constexpr double activationSyncInterval = 30.0; // seconds since the last sync
    // After a dictation has ended: the clipboard is back (0.4 s) and the floating panel has shrunk.
    static constexpr int settledAfterDictationMs = 1000;

    struct Collaborators
    {
        Settings& settings;
        HotkeyListener& hotkeyListener;
        RecordingManager& recordingManager;
        HistoryStore& historyStore;
        PermissionStatus::Collaborators status; // the launch check and the popover's setup card
        Pasteboard& pasteboard; // the popover's Copy
        std::function<bool()> isTrayAvailable;
        std::function<void()> showOverlay; // the floating recording panel
        std::function<void()> showOnboarding; // nothing when not set; at launch while a step is open
        std::function<void()> showMainWindow;
        std::function<bool()> isLoggedIn;
        std::function<void()> syncAll;
        std::function<std::optional<QDateTime>()> lastSyncDate;
        std::function<bool()> isSyncing; // a sync of the dictionary or the snippets is under way
        // At exit, first: a running recording is cancelled and its file removed (touching no display).
        std::function<void()> cancelDictation;
        std::function<void()> quit; // the popover's power button
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        // Runs `then` once the stored session has been read (the keyring answers in its own time): the
        // launch sync of a signed-in user waits for it.
        std::function<void(std::function<void()> then)> whenSessionKnown = [](std::function<void()> then) { then(); };
        // Whether the tray takes its icon by theme name (a StatusNotifierItem host).
        std::function<bool()> trayTakesThemeNames = [] { return false; };
        // What a dictation freed (its recording, the upload, the reply) goes back once it has settled.
        std::function<void()> returnFreedMemory = &FreedMemory::returnToSystem;
    };

    explicit AppDelegate(Collaborators with, QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    // The program became the active application (one of its windows took the focus).
    void appDidBecomeActive();
    // Runs once; later calls do nothing. With `displayGone` (the X server went away with the session),
    // what only lived on the display (the keys, the clipboard) is left alone: it went with it.
    void applicationWillTerminate(bool displayGone = false);
    void togglePopover();
    // A later start of the program: the main window comes to the front. Always handled.
    bool applicationShouldHandleReopen();
    void openMainWindow();
    void updateStatusIcon(RecordingManager::State state);

    // Null without a system tray, and before the launch.
    StatusItem* statusItem() const { return m_statusItem; }
    // Null until the popover is first shown.
    PopoverWindow* popover() const { return m_popover; }
    MenuBarView* menuBarView() const { return m_menuBarView; }

private:
    void createStatusItem();
    PopoverWindow& popoverWindow();
    void wireHotkeys();
    void closePopover();
    void openOnboardingIfNeeded();
    void followState(RecordingManager::State state);

    Collaborators m_with;
    StatusItem* m_statusItem = nullptr;
    PopoverWindow* m_popover = nullptr; // owned: a top-level widget
    MenuBarView* m_menuBarView = nullptr;
    QMetaObject::Connection m_activationObserver;
    bool m_terminated = false;
    RecordingManager::State m_shownState = RecordingManager::State::idle;
};
