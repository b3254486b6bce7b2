#pragma once

#include "engine/HistoryStore.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

// The Home page's figures, their texts and the grouping of the history by day, free of widgets. The
// clock, the time zone and the locale are parameters; the page passes now, the system's zone and locale.
// Words of a text are counted as everywhere else: the non-empty pieces between U+0020 spaces.
namespace HomeFigures {

// Whole days from the first use to now in `zone`'s calendar (a day ends at the same local time on a
// later date), raised to at least 1; 0 without a first use.
qint64 daysSinceFirstUse(const std::optional<QDateTime>& firstUse, const QDateTime& now, const QTimeZone& zone);
// The published service total for a signed-in user, unchanged; otherwise the local history's words.
qint64 totalWords(const QList<HistoryStore::Entry>& entries, bool isLoggedIn, std::optional<qint64> serverTotalWords);
// Words per minute over the entries with a positive duration, truncated; without any such entry 150
// when `totalWords` is above 0, else 0. A result that is not a finite qint64 (corrupt durations) is 0.
qint64 wordsPerMinute(const QList<HistoryStore::Entry>& entries, qint64 totalWords);
// "999", "1.0K", "999.9K", then "1.0M" as soon as the thousands would round to 1000.0.
QString totalWordsText(qint64 totalWords);
// The typing time saved at 40 words per minute: "<1 min", "12 min", "2.5h", "12h".
QString timeSavedText(qint64 totalWords);

struct DaySection
{
    QDate day; // in the zone the sections were made for
    QList<HistoryStore::Entry> entries; // in the history's order
};
// The entries grouped by their local day in `zone`, the newest day first.
QList<DaySection> entriesByDay(const QList<HistoryStore::Entry>& entries, const QTimeZone& zone);
// "Today", "Yesterday", else the day in `locale`'s medium date style.
QString dayLabel(const QDate& day, const QDate& today, const QLocale& locale);
// The label as the heading shows it: upper case by `locale`'s rules.
QString dayHeading(const QDate& day, const QDate& today, const QLocale& locale);
// "HH:mm" on the 24-hour clock in `zone`.
QString rowTime(const QDateTime& timestamp, const QTimeZone& zone);

} // namespace HomeFigures
