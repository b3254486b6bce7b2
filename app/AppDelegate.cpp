#include "app/AppDelegate.h"

#include "app/SystemFnKey.h"
#include "engine/HotkeyListener.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "pages/PromptAccessibility.h"
#include "shell/MenuBarView.h"
#include "shell/OnboardingSteps.h"
#include "shell/PopoverWindow.h"
#include "shell/StatusItem.h"
#include "ui/GuidanceDialog.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

AppDelegate::AppDelegate(Collaborators with, QObject* parent)
    : QObject(parent)
    , m_with(std::move(with))
{ }

AppDelegate::~AppDelegate()
{
    delete m_popover;
}

void AppDelegate::applicationDidFinishLaunching()
{
    const bool hasTray = m_with.isTrayAvailable();
    if (hasTray)
        createStatusItem();
    else
        logLine(QStringLiteral("🎙️ [Vumo Mac] No system tray on this desktop: the main window opens instead"));

    disableSystemFnKey(m_with.settings);
    wireHotkeys();

    QPointer<AppDelegate> self(this);
    m_with.recordingManager.onStateChange = [self](RecordingManager::State state) {
        if (!self)
            return;
        // On a later turn, as the icon follows the state there; dropped if the delegate is gone by then.
        QMetaObject::invokeMethod(
            self.data(), [self, state] { self->followState(state); }, Qt::QueuedConnection);
    };

    if (m_with.showOverlay)
        m_with.showOverlay();
    openOnboardingIfNeeded();
    m_with.whenSessionKnown([self] {
        if (self && self->m_with.isLoggedIn()) {
            logLine(QStringLiteral("🔄 [Vumo Mac] Auto-syncing on launch..."));
            self->m_with.syncAll();
        }
    });
    m_activationObserver = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                   [this](Qt::ApplicationState state) {
                                       if (state == Qt::ApplicationActive)
                                           appDidBecomeActive();
                                   });
    if (!hasTray)
        m_with.showMainWindow();
    logLine(QStringLiteral("🎙️ [Vumo Mac] Ready — hold Fn (push-to-talk) or double-tap Fn (hands-free)"));
}

void AppDelegate::createStatusItem()
{
    m_statusItem = new StatusItem(m_with.trayTakesThemeNames(), this);
    connect(m_statusItem, &StatusItem::clicked, this, &AppDelegate::togglePopover);
}

// After the key tap started: the window opens only while a step the user can act on is open, and a
// launch that finds every step done records onboarding as complete without showing it.
void AppDelegate::openOnboardingIfNeeded()
{
    const PermissionStatus status(m_with.status);
    const bool complete = m_with.settings.onboardingComplete();
    if (OnboardingSteps::opensAtLaunch(status, complete)) {
        if (m_with.showOnboarding)
            m_with.showOnboarding();
        return;
    }
    if (!complete)
        m_with.settings.setOnboardingComplete(true);
}

// The popover is built at its first showing: most runs never open it, and its widgets, symbols and
// fonts would take memory for the whole run.
PopoverWindow& AppDelegate::popoverWindow()
{
    if (!m_popover) {
        // The guidance is a window of its own; the popover would cover it.
        m_menuBarView = new MenuBarView({m_with.recordingManager, m_with.historyStore, m_with.hotkeyListener,
                                         m_with.status, m_with.pasteboard, [this] { openMainWindow(); }, m_with.quit,
                                         [this] {
                                             closePopover();
                                             promptAccessibility(m_with.status.inputDevices);
                                         },
                                         [this] {
                                             closePopover();
                                             GuidanceDialog::showGuidance(
                                                 OnboardingSteps::fnKeyGuidance(m_with.settings), nullptr);
                                         }});
        m_popover = new PopoverWindow(m_menuBarView);
    }
    return *m_popover;
}

void AppDelegate::wireHotkeys()
{
    HotkeyListener& listener = m_with.hotkeyListener;
    QPointer<AppDelegate> self(this);
    listener.onStartRecording = [self] {
        if (self)
            self->m_with.recordingManager.startRecording();
    };
    listener.onStopRecording = [self] {
        if (self)
            self->m_with.recordingManager.stopRecording();
    };
    listener.startFnKeyListening();
    listener.registerFallbackHotkey();
}

void AppDelegate::appDidBecomeActive()
{
    // The launch's own sync is still running when the first window takes the focus.
    if (!m_with.isLoggedIn() || m_with.isSyncing())
        return;
    if (const std::optional<QDateTime> last = m_with.lastSyncDate()) {
        if (double(last->msecsTo(m_with.now())) / 1000.0 < activationSyncInterval)
            return;
    }
    logLine(QStringLiteral("🔄 [Vumo Mac] Auto-syncing on app activation..."));
    m_with.syncAll();
}

void AppDelegate::applicationWillTerminate(bool displayGone)
{
    if (m_terminated)
        return;
    m_terminated = true;
    // Before the keys go: a recording must not outlive the program, nor our text the user's clipboard.
    if (m_with.cancelDictation)
        m_with.cancelDictation();
    if (!displayGone) {
        m_with.recordingManager.restorePasteboardNow();
        m_with.hotkeyListener.stop();
    }
    disconnect(m_activationObserver);
    restoreSystemFnKey(m_with.settings);
}

void AppDelegate::togglePopover()
{
    if (!m_statusItem)
        return;
    PopoverWindow& popover = popoverWindow();
    if (popover.isVisible()) {
        popover.close();
        return;
    }
    popover.showUnder(m_statusItem->geometry());
}

bool AppDelegate::applicationShouldHandleReopen()
{
    m_with.showMainWindow();
    return true;
}

void AppDelegate::openMainWindow()
{
    closePopover();
    m_with.showMainWindow();
}

void AppDelegate::updateStatusIcon(RecordingManager::State state)
{
    if (m_statusItem)
        m_statusItem->updateIcon(state);
}

void AppDelegate::followState(RecordingManager::State state)
{
    updateStatusIcon(state);
    const bool dictationEnded = state == RecordingManager::State::idle && m_shownState != state;
    m_shownState = state;
    if (!dictationEnded)
        return;
    QTimer::singleShot(settledAfterDictationMs, this, [this] {
        // Not while the next dictation starts.
        if (m_with.recordingManager.state() == RecordingManager::State::idle)
            m_with.returnFreedMemory();
    });
}

void AppDelegate::closePopover()
{
    if (m_popover)
        m_popover->close();
}
