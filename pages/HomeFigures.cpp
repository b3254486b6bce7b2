#include "pages/HomeFigures.h"

#include "account/SyncManager.h"
#include "engine/Format.h"
#include "engine/UnicodeText.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <QMap>

#include <cmath>
#include <memory>

namespace HomeFigures {

namespace {

// 2^63: the first double above every qint64.
constexpr double qint64Limit = 9223372036854775808.0;

qint64 localWords(const QList<HistoryStore::Entry>& entries)
{
    qint64 words = 0;
    for (const HistoryStore::Entry& entry : entries)
        words += SyncManager::wordCount(entry.text);
    return words;
}

icu::Locale icuLocale(const QLocale& locale)
{
    // Qt calls the POSIX locale "C"; ICU knows it as en_US_POSIX.
    if (locale.language() == QLocale::C)
        return icu::Locale("en_US_POSIX");
    return icu::Locale::createFromName(locale.name().toLatin1().constData());
}

QString mediumDate(const QDate& day, const icu::Locale& locale)
{
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
    if (!format)
        return day.toString(Qt::ISODate);
    // Noon UTC of the day, formatted in UTC, is that day whatever the zone's offset.
    format->adoptTimeZone(icu::TimeZone::createTimeZone("Etc/UTC"));
    const UDate noon = UDate(QDateTime(day, QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    icu::UnicodeString text;
    format->format(noon, text);
    return UnicodeText::fromIcu(text);
}

} // namespace

qint64 daysSinceFirstUse(const std::optional<QDateTime>& firstUse, const QDateTime& now, const QTimeZone& zone)
{
    if (!firstUse)
        return 0;
    const QDateTime start = firstUse->toTimeZone(zone);
    const QDateTime end = now.toTimeZone(zone);
    qint64 days = start.date().daysTo(end.date());
    // The last of those days is whole only once the first use's local time of day has come again.
    if (days > 0 && start.addDays(days) > end)
        --days;
    return std::max<qint64>(days, 1);
}

qint64 totalWords(const QList<HistoryStore::Entry>& entries, bool isLoggedIn, std::optional<qint64> serverTotalWords)
{
    if (isLoggedIn && serverTotalWords)
        return *serverTotalWords;
    return localWords(entries);
}

qint64 wordsPerMinute(const QList<HistoryStore::Entry>& entries, qint64 totalWords)
{
    double seconds = 0.0;
    qint64 words = 0;
    bool anyTimed = false;
    for (const HistoryStore::Entry& entry : entries) {
        if (!entry.durationSeconds || !(*entry.durationSeconds > 0.0))
            continue;
        anyTimed = true;
        seconds += *entry.durationSeconds;
        words += SyncManager::wordCount(entry.text);
    }
    if (!anyTimed)
        return totalWords > 0 ? 150 : 0;
    // In double, so a tiny or infinite stored duration cannot overflow the integer.
    const double perMinute = double(words) / (seconds / 60.0);
    if (!std::isfinite(perMinute) || perMinute < 0.0 || perMinute >= qint64Limit)
        return 0;
    return qint64(perMinute);
}

QString totalWordsText(qint64 totalWords)
{
    if (totalWords < 1000)
        return QString::number(totalWords);
    const QString thousands = formatFixed(double(totalWords) / 1000.0, 1);
    // 999950 and up would print as "1000.0K".
    if (totalWords < 1000000 && thousands.toDouble() < 1000.0)
        return thousands + QLatin1Char('K');
    return formatFixed(double(totalWords) / 1000000.0, 1) + QLatin1Char('M');
}

QString timeSavedText(qint64 totalWords)
{
    const double minutes = double(totalWords) / 40.0;
    if (minutes < 1.0)
        return QStringLiteral("<1 min");
    if (minutes < 60.0)
        return QString::number(qint64(minutes)) + QStringLiteral(" min");
    const double hours = minutes / 60.0;
    if (hours < 10.0)
        return formatFixed(hours, 1) + QLatin1Char('h');
    return QString::number(qint64(hours)) + QLatin1Char('h');
}

QList<DaySection> entriesByDay(const QList<HistoryStore::Entry>& entries, const QTimeZone& zone)
{
    QMap<QDate, QList<HistoryStore::Entry>> byDay;
    for (const HistoryStore::Entry& entry : entries)
        byDay[entry.timestamp.toTimeZone(zone).date()].append(entry);
    QList<DaySection> sections;
    for (auto it = byDay.constEnd(); it != byDay.constBegin();) {
        --it;
        sections.append({it.key(), it.value()});
    }
    return sections;
}

QString dayLabel(const QDate& day, const QDate& today, const QLocale& locale)
{
    if (day == today)
        return QStringLiteral("Today");
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    return mediumDate(day, icuLocale(locale));
}

QString dayHeading(const QDate& day, const QDate& today, const QLocale& locale)
{
    icu::UnicodeString label = UnicodeText::toIcu(dayLabel(day, today, locale));
    return UnicodeText::fromIcu(label.toUpper(icuLocale(locale)));
}

QString rowTime(const QDateTime& timestamp, const QTimeZone& zone)
{
    return timestamp.toTimeZone(zone).toString(QStringLiteral("HH:mm"));
}

} // namespace HomeFigures
