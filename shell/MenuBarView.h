#pragma once

#include "engine/HistoryStore.h"
#include "pages/PermissionStatus.h"
#include "shell/MenuBarStatus.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QTimer>
#include <QWidget>

#include <functional>

class ClampedText;
class HotkeyListener;
class Pasteboard;
class QMenu;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class RecordingManager;
class RowStack;

// The popover's content, 340 x 460: the header with "Open Vumo" and the power button, the setup card
// while a key step of onboarding is open (keyboard access, or a trigger key no keyboard reports), the
// status card of the dictation state, the error banner, and the recent dictations with Copy and Delete.
// It follows the state machine and the history while it is shown (and catches up when shown again): a
// state change rebuilds the cards, a history change adds and removes only the rows it changes, so the
// recent list keeps its place. Its 2 s refresh of the key setup, which also retries the Fn key
// listener, runs only while it is shown. Main thread.
class MenuBarView : public QWidget
{
    Q_OBJECT

public:
    struct Collaborators
    {
        RecordingManager& recordingManager;
        HistoryStore& historyStore;
        HotkeyListener& hotkeyListener;
        PermissionStatus::Collaborators status; // the key setup
        Pasteboard& pasteboard; // Copy
        std::function<void()> openMainWindow; // closes the popover first
        std::function<void()> quit; // ends the program
        std::function<void()> promptAccessibility; // the setup card's row while keyboard access is missing
        std::function<void()> openKeyGuidance; // the row while no keyboard reports the trigger key
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        QLocale locale = QLocale::system();
    };

    static constexpr QSize fixedSize{340, 460};
    static constexpr int refreshIntervalMs = 2000;

    // Reads the key setup at once; only refreshStatus() reads it again.
    explicit MenuBarView(Collaborators with, QWidget* parent = nullptr);

    const KeySetup& keys() const { return m_status.keys(); }
    bool isSetupComplete() const { return keys().complete(); }
    bool isRefreshing() const { return m_refreshTimer.isActive(); }
    QString statusTitle() const;
    QString statusHint() const;

    // The refresh timer's tick: reads the key setup again, and starts the Fn key listener while it is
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
    QWidget* makeRecentHeading();
    QWidget* makeHistoryRow(const HistoryStore::Entry& entry, QWidget* parent);
    void cardsChanged();
    void historyChanged();
    void renderCards();
    void renderRecent();
    void updateRelativeTimes();

    Collaborators m_with;
    PermissionStatus m_status;
    QTimer m_refreshTimer;
    bool m_cardsStale = true; // changed while hidden
    bool m_recentStale = true;
    QScrollArea* m_cardsArea = nullptr;
    QWidget* m_recentSection = nullptr;
    QLabel* m_recentCount = nullptr;
    RowStack* m_recentRows = nullptr;
    QWidget* m_emptyHint = nullptr;
    ClampedText* m_emptyHintText = nullptr;
    QHash<QString, HistoryStore::Entry> m_entryOfKey; // of the rows' keys
    QWidget* m_errorBanner = nullptr; // under the header, outside the short cards area
    QLabel* m_errorText = nullptr;
};
