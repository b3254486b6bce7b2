#pragma once

#include "engine/HistoryStore.h"
#include "shell/MenuBarStatus.h"

#include <QDateTime>
#include <QLocale>
#include <QTimer>
#include <QWidget>

#include <functional>

class HotkeyListener;
class Pasteboard;
class Permissions;
class QMenu;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class RecordingManager;

// The popover's content, 340 x 460: the header with "Open Vumo" and the power button, the setup card
// while input-device access or the Fn key listener is missing, the status card of the dictation state,
// the error banner, and the recent dictations with Copy and Delete. It follows the state machine and the
// history while it is shown (and catches up when shown again); its 2 s refresh of the two setup flags,
// which also retries the Fn key listener, runs only while it is shown. Main thread.
class MenuBarView : public QWidget
{
    Q_OBJECT

public:
    struct Collaborators
    {
        RecordingManager& recordingManager;
        HistoryStore& historyStore;
        HotkeyListener& hotkeyListener;
        Permissions& permissions; // input-device access: what "Accessibility" means here
        Pasteboard& pasteboard;   // Copy
        std::function<void()> openMainWindow;      // closes the popover first
        std::function<void()> quit;                // ends the program
        std::function<void()> promptAccessibility; // the setup card's row
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        QLocale locale = QLocale::system();
    };

    static constexpr QSize fixedSize{340, 460};
    static constexpr int refreshIntervalMs = 2000;

    // The two flags start as given; only refreshStatus() changes them.
    MenuBarView(Collaborators with, bool hasAccessibility, bool hasFnHotkey, QWidget* parent = nullptr);

    bool hasAccessibility() const { return m_hasAccessibility; }
    bool hasFnHotkey() const { return m_hasFnHotkey; }
    bool isSetupComplete() const { return m_hasAccessibility && m_hasFnHotkey; }
    bool isRefreshing() const { return m_refreshTimer.isActive(); }
    QString statusTitle() const;
    QString statusHint() const;

    // The refresh timer's tick: checks input-device access, and starts the Fn key listener while it is
    // not running.
    void refreshStatus();
    void openMainWindowFromPopover();
    void quitApp();
    void deleteHistoryEntry(const HistoryStore::Entry& entry);
    // "Copy" then "Delete"; the caller owns it.
    QMenu* historyContextMenu(const HistoryStore::Entry& entry);

    QScrollArea* cardsArea() const { return m_cardsArea; }
    QWidget* errorBanner() const { return m_errorBanner; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    MenuBarStatus::StatusCard statusCard() const; // of the state now
    QWidget* makeHeader();
    QWidget* makeSetupCard();
    QWidget* makeStatusCard();
    QWidget* makeErrorBanner();
    QWidget* makeRecentSection();
    QWidget* makeEmptyHistoryHint();
    QWidget* makeRecentHeading(qsizetype count);
    QWidget* makeHistoryRow(const HistoryStore::Entry& entry, QWidget* parent);
    void changed();
    void render();

    Collaborators m_with;
    bool m_hasAccessibility;
    bool m_hasFnHotkey;
    QTimer m_refreshTimer;
    bool m_stale = true; // something changed while hidden
    QScrollArea* m_cardsArea = nullptr;
    QWidget* m_cards = nullptr;
    QVBoxLayout* m_root = nullptr;
    QWidget* m_recent = nullptr;
    QWidget* m_errorBanner = nullptr; // under the header, outside the short cards area
    QLabel* m_errorText = nullptr;
};
