#pragma once

#include "engine/HistoryStore.h"
#include "pages/HomeFigures.h"
#include "platform/KeyboardAccess.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QPointer>
#include <QTimeZone>
#include <QWidget>

#include <functional>

class Pasteboard;
class ClampedText;
class QLabel;
class QMenu;
class QVBoxLayout;
class RowCard;
class Settings;
class SyncManager;

// The Home page: the greeting, four usage figures, the dismissable introduction card and the history
// grouped by day, with Copy and Delete on each row. Everything on it is recomputed from the history, the
// sync's published word total, the sign-in state and the clock whenever one of the first two publishes a
// change and each time the page is shown; rows and day sections are kept, so a change touches only the
// rows it changes. Main thread.
class HomeView : public QWidget
{
    Q_OBJECT

public:
    struct Collaborators
    {
        HistoryStore& history;
        SyncManager& sync;
        Settings& settings;
        Pasteboard& pasteboard;
        std::function<bool()> isLoggedIn; // AuthManager::isLoggedIn, read at every render
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        std::function<QTimeZone()> timeZone = [] { return QTimeZone::systemTimeZone(); };
        QLocale locale = QLocale::system();
        // The key the hints name, read at every render; Fn when not set.
        std::function<KeySetup()> keys = {};
    };

    explicit HomeView(Collaborators with, QWidget* parent = nullptr);

    qint64 daysSinceFirstUse() const;
    qint64 totalWords() const;
    qint64 wordsPerMinute() const;
    QString totalWordsText() const;
    QString timeSavedText() const;
    QList<HomeFigures::DaySection> entriesByDay() const;
    QString dayLabel(const QDate& day) const;

    // Each time the page is shown: asks the sync for fresh usage totals when a user is signed in.
    void refreshStats();
    // The introduction card's close button: stores the dismissal at once; the card fades out in 0.2 s.
    void dismissHeroCard();
    // The row's "Delete": removes every entry with its id from the history and saves it.
    void deleteEntry(const HistoryStore::Entry& entry);
    // The row's menu, "Copy" then "Delete"; the caller owns it.
    QMenu* entryContextMenu(const HistoryStore::Entry& entry);

    // Whether the introduction card is on the page (it is while it fades out).
    bool heroCardShown() const { return m_heroCard != nullptr; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct StatValues
    {
        QLabel* days;
        QLabel* words;
        QLabel* wpm;
        QLabel* saved;
    };
    struct DayWidgets
    {
        QWidget* section;
        QLabel* heading;
        RowCard* rows;
    };

    QDate today() const; // in the time zone the page shows
    void render();
    void renderHistory();
    QWidget* makeStatistics();
    QWidget* makeHeroCard();
    QWidget* makeEmptyState();
    KeySetup keys() const;
    void showHeroKey();
    QString emptyStateHint() const;
    DayWidgets makeDaySection();
    void placeDaySection(QWidget* section, int index);
    QWidget* makeRow(const HistoryStore::Entry& entry, QWidget* parent);

    Collaborators m_with;
    StatValues m_stats{};
    QVBoxLayout* m_page = nullptr;
    QPointer<QWidget> m_heroCard;
    QLabel* m_heroHeadline = nullptr; // in the hero card
    ClampedText* m_heroDetail = nullptr;
    QVBoxLayout* m_history = nullptr; // the empty state, then a section per day, newest first
    QWidget* m_emptyHistory = nullptr;
    QMap<QDate, DayWidgets> m_days;
    QHash<QString, HistoryStore::Entry> m_entryOfKey; // of the rows' keys
};
