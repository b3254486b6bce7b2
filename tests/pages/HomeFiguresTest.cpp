#include "pages/HomeFigures.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace HomeFigures;

namespace {

const QTimeZone oslo("Europe/Oslo");
const QTimeZone newYork("America/New_York");

QDateTime at(const QTimeZone& zone, int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), zone);
}

HistoryStore::Entry entry(const QString& id, const QString& text, const QDateTime& timestamp,
                          std::optional<double> durationSeconds = std::nullopt)
{
    return {id, text, timestamp.toUTC(), durationSeconds};
}

QStringList ids(const QList<HistoryStore::Entry>& entries)
{
    QStringList list;
    for (const HistoryStore::Entry& e : entries)
        list.append(e.id);
    return list;
}

} // namespace

TEST(HomeFigures, daysSinceFirstUseCountsWholeLocalDays)
{
    const struct
    {
        const char* name;
        std::optional<QDateTime> firstUse;
        QDateTime now;
        qint64 days;
    } cases[] = {
        {"noFirstUse", std::nullopt, at(oslo, 2024, 6, 3, 12, 0), 0},
        {"minutesAgo", at(oslo, 2024, 6, 3, 11, 50), at(oslo, 2024, 6, 3, 12, 0), 1},
        {"inTheFuture", at(oslo, 2024, 6, 9, 8, 0), at(oslo, 2024, 6, 3, 12, 0), 1},
        {"justBeforeTheSecondDay", at(oslo, 2024, 6, 1, 12, 0), at(oslo, 2024, 6, 3, 11, 59), 1},
        {"theSecondDayComplete", at(oslo, 2024, 6, 1, 12, 0), at(oslo, 2024, 6, 3, 12, 0), 2},
        {"acrossMidnightOnly", at(oslo, 2024, 6, 2, 23, 59), at(oslo, 2024, 6, 3, 0, 1), 1},
        // Calendar days, not 24-hour blocks: 47 hours over the spring change are two whole days...
        {"springForward", at(oslo, 2024, 3, 29, 12, 0), at(oslo, 2024, 3, 31, 12, 0), 2},
        // ...and 48.5 hours over the autumn change are one.
        {"fallBack", at(oslo, 2024, 10, 25, 12, 0), at(oslo, 2024, 10, 27, 11, 30), 1},
        {"aYear", at(oslo, 2023, 6, 3, 9, 0), at(oslo, 2024, 6, 3, 9, 0), 366},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(daysSinceFirstUse(c.firstUse, c.now, oslo), c.days);
    }
    // The same two moments are one local day apart in Oslo and none in New York.
    const QDateTime first = at(oslo, 2024, 6, 2, 20, 0);
    const QDateTime now = at(oslo, 2024, 6, 4, 1, 0); // 29 hours later
    EXPECT_EQ(daysSinceFirstUse(first, now, oslo), 1);
    EXPECT_EQ(daysSinceFirstUse(first, now, newYork), 1);
    EXPECT_EQ(daysSinceFirstUse(first, now.addDays(1), QTimeZone::utc()), 2);
}

TEST(HomeFigures, totalWordsUsesThePublishedServerTotalOnlyWhenSignedIn)
{
    const QDateTime now = at(oslo, 2024, 6, 3, 12, 0);
    const QList<HistoryStore::Entry> history{
        entry("1", "Hei  alle sammen ", now), // 3
        entry("2", "linje\nlinje\tto", now), // 1: only U+0020 separates
        entry("3", "", now),
    };
    EXPECT_EQ(totalWords(history, false, 5000), 4);
    EXPECT_EQ(totalWords(history, true, std::nullopt), 4);
    EXPECT_EQ(totalWords(history, true, 2), 2);
    EXPECT_EQ(totalWords({}, false, std::nullopt), 0);
}

TEST(HomeFigures, wordsPerMinuteOverTheTimedEntries)
{
    const QDateTime now = at(oslo, 2024, 6, 3, 12, 0);
    const QString thirty = QString("ord ").repeated(30);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* name;
        QList<HistoryStore::Entry> entries;
        qint64 totalWords;
        qint64 wpm;
    } cases[] = {
        {"noTimedEntriesWithWords", {entry("1", thirty, now), entry("2", thirty, now, 0.0)}, 60, 150},
        {"noTimedEntriesNoWords", {entry("1", "", now)}, 0, 0},
        {"serverWordsCountForTheFallback", {}, 12, 150},
        {"ninetyWordsOverFortyFiveSeconds",
         {entry("1", thirty, now, 15.0), entry("2", thirty + thirty, now, 30.0)},
         90,
         120},
        {"untimedEntriesLeftOut",
         {entry("1", thirty, now, 15.0), entry("2", thirty, now), entry("3", thirty, now, -4.0)},
         90,
         120},
        {"truncatedTowardZero", {entry("1", thirty, now, 19.0)}, 30, 94}, // 94.7
        {"timedButWordless", {entry("1", "", now, 3.0)}, 0, 0},
        // Corrupt durations: no overflow, no undefined behaviour.
        {"tinyDuration", {entry("1", thirty, now, 1e-300)}, 30, 0},
        {"infiniteDuration", {entry("1", thirty, now, infinity)}, 30, 0},
        {"notANumberIsUntimed", {entry("1", thirty, now, nan)}, 30, 150},
        {"subnormalDuration", {entry("1", thirty, now, 5e-324)}, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordsPerMinute(c.entries, c.totalWords), c.wpm);
    }
}

TEST(HomeFigures, totalWordsText)
{
    const struct
    {
        qint64 words;
        const char* text;
    } cases[] = {
        {0, "0"},          {999, "999"},       {1000, "1.0K"},   {1049, "1.0K"},   {1050, "1.1K"},
        {12345, "12.3K"},  {999949, "999.9K"}, {999950, "1.0M"}, {999999, "1.0M"}, {1000000, "1.0M"},
        {1250000, "1.2M"}, {1350000, "1.4M"},  {-5, "-5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(totalWordsText(c.words), c.text) << c.words;
}

TEST(HomeFigures, timeSavedText)
{
    const struct
    {
        qint64 words;
        const char* text;
    } cases[] = {
        {0, "<1 min"},  {39, "<1 min"},   {40, "1 min"},  {79, "1 min"},  {2399, "59 min"}, {2400, "1.0h"},
        {6000, "2.5h"}, {23999, "10.0h"}, {24000, "10h"}, {28799, "11h"}, {-100, "<1 min"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeSavedText(c.words), c.text) << c.words;
}

TEST(HomeFigures, entriesAreGroupedByLocalDayNewestFirst)
{
    // Newest first, as the history holds them; 22:30 UTC is after midnight in Oslo.
    const QList<HistoryStore::Entry> history{
        entry("a", "a", at(QTimeZone::utc(), 2024, 6, 3, 22, 30)),
        entry("b", "b", at(QTimeZone::utc(), 2024, 6, 3, 21, 59, 59)),
        entry("c", "c", at(QTimeZone::utc(), 2024, 6, 3, 8, 0)),
        entry("d", "d", at(QTimeZone::utc(), 2024, 6, 1, 12, 0)),
    };

    const QList<DaySection> inOslo = entriesByDay(history, oslo);
    ASSERT_EQ(inOslo.size(), 3);
    EXPECT_EQ(inOslo[0].day, QDate(2024, 6, 4));
    EXPECT_EQ(ids(inOslo[0].entries), QStringList{"a"});
    EXPECT_EQ(inOslo[1].day, QDate(2024, 6, 3));
    EXPECT_EQ(ids(inOslo[1].entries), (QStringList{"b", "c"}));
    EXPECT_EQ(inOslo[2].day, QDate(2024, 6, 1));

    // The user travels: the same history regroups by New York's days.
    const QList<DaySection> inNewYork = entriesByDay(history, newYork);
    ASSERT_EQ(inNewYork.size(), 2);
    EXPECT_EQ(inNewYork[0].day, QDate(2024, 6, 3));
    EXPECT_EQ(ids(inNewYork[0].entries), (QStringList{"a", "b", "c"}));

    // Days come newest first even when the history's order is not.
    const QList<DaySection> unordered = entriesByDay({history[3], history[2], history[0]}, oslo);
    ASSERT_EQ(unordered.size(), 3);
    EXPECT_EQ(unordered[0].day, QDate(2024, 6, 4));
    EXPECT_EQ(unordered[2].day, QDate(2024, 6, 1));
    EXPECT_TRUE(entriesByDay({}, oslo).isEmpty());
}

TEST(HomeFigures, dayHeadings)
{
    const QDate today(2024, 6, 3);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale norwegian(QLocale::NorwegianBokmal, QLocale::Norway);
    const QLocale swedish(QLocale::Swedish, QLocale::Sweden);
    EXPECT_EQ(dayLabel(today, today, norwegian), "Today");
    EXPECT_EQ(dayLabel(QDate(2024, 6, 2), today, norwegian), "Yesterday");
    EXPECT_EQ(dayHeading(today, today, english), "TODAY");
    EXPECT_EQ(dayHeading(QDate(2024, 6, 2), today, swedish), "YESTERDAY");
    EXPECT_EQ(dayLabel(QDate(2024, 6, 1), today, english), "Jun 1, 2024");
    EXPECT_EQ(dayHeading(QDate(2024, 6, 1), today, english), "JUN 1, 2024");
    EXPECT_EQ(dayHeading(QDate(2024, 5, 28), today, norwegian), "28. MAI 2024");
    EXPECT_EQ(dayHeading(QDate(2024, 5, 28), today, swedish), "28 MAJ 2024");
    EXPECT_EQ(dayLabel(QDate(2024, 6, 4), today, english), "Jun 4, 2024"); // a day after today
    EXPECT_FALSE(dayLabel(QDate(2024, 6, 1), today, QLocale::c()).isEmpty());
}

TEST(HomeFigures, headingsAndRowTimesAtMidnight)
{
    // Just after midnight in Oslo: an entry two minutes earlier belongs to yesterday.
    const QDateTime now = at(oslo, 2024, 6, 4, 0, 1);
    const QList<HistoryStore::Entry> history{
        entry("new", "ny dag", at(oslo, 2024, 6, 4, 0, 0)),
        entry("old", "gammel dag", at(oslo, 2024, 6, 3, 23, 59)),
    };
    const QList<DaySection> sections = entriesByDay(history, oslo);
    ASSERT_EQ(sections.size(), 2);
    const QDate today = now.toTimeZone(oslo).date();
    EXPECT_EQ(dayHeading(sections[0].day, today, QLocale::c()), "TODAY");
    EXPECT_EQ(dayHeading(sections[1].day, today, QLocale::c()), "YESTERDAY");
    EXPECT_EQ(rowTime(history[0].timestamp, oslo), "00:00");
    EXPECT_EQ(rowTime(history[1].timestamp, oslo), "23:59");
    EXPECT_EQ(rowTime(history[1].timestamp, newYork), "17:59");
    EXPECT_EQ(rowTime(at(QTimeZone::utc(), 2024, 6, 3, 19, 5), oslo), "21:05");
}
