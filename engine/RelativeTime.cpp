#include "engine/RelativeTime.h"

#include "engine/UnicodeText.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

struct Amount
{
    qint64 value;
    URelativeDateTimeUnit unit;
};

// The largest n >= 0 for which step(from, n), at the time of day `time`, is not after `to` on the wall
// clock. Found from `guess`, which is off by a step or two at most: counting up from 0 would take a step
// per year between the two, without end for far dates. Calendar arithmetic on QDate holds over the whole
// range of dates; QDateTime's own adding goes wrong millions of years out.
template <class Step>
qint64 wholeSteps(const QDate& from, const QTime& time, const QDateTime& to, qint64 guess, Step step)
{
    const auto reaches = [&](qint64 n) {
        const QDate stepped = step(from, n);
        return stepped.isValid() && (stepped < to.date() || (stepped == to.date() && time <= to.time()));
    };
    qint64 n = std::max<qint64>(guess, 0);
    while (n > 0 && !reaches(n))
        --n;
    while (reaches(n + 1))
        ++n;
    return n;
}

// Calendar years from one year number to another; the calendar has no year 0.
qint64 yearsApart(int from, int to)
{
    return qint64(to) - from - (from < 0 && to > 0 ? 1 : 0);
}

// The calendar difference from `earlier` to `later` (both local times), in the first unit that is not zero.
Amount difference(const QDateTime& earlier, const QDateTime& later)
{
    const QTime time = earlier.time();
    const QDate to = later.date();
    QDate from = earlier.date();
    const qint64 years = wholeSteps(from, time, later, yearsApart(from.year(), to.year()),
                                    [](const QDate& d, qint64 n) { return d.addYears(int(n)); });
    from = from.addYears(int(years));
    const qint64 months
        = wholeSteps(from, time, later, yearsApart(from.year(), to.year()) * 12 + to.month() - from.month(),
                     [](const QDate& d, qint64 n) { return d.addMonths(int(n)); });
    from = from.addMonths(int(months));
    const qint64 days
        = wholeSteps(from, time, later, from.daysTo(to), [](const QDate& d, qint64 n) { return d.addDays(n); });
    // Under a day is left: real seconds, so that a day that changes the clock counts what passed.
    const qint64 seconds = std::max<qint64>(QDateTime(from.addDays(days), time).secsTo(later), 0);
    const std::array<Amount, 7> amounts{{
        {years, UDAT_REL_UNIT_YEAR},
        {months, UDAT_REL_UNIT_MONTH},
        {days / 7, UDAT_REL_UNIT_WEEK},
        {days % 7, UDAT_REL_UNIT_DAY},
        {seconds / 3600, UDAT_REL_UNIT_HOUR},
        {seconds % 3600 / 60, UDAT_REL_UNIT_MINUTE},
        {seconds % 60, UDAT_REL_UNIT_SECOND},
    }};
    for (const Amount& amount : amounts) {
        if (amount.value != 0)
            return amount;
    }
    return {0, UDAT_REL_UNIT_SECOND};
}

} // namespace

QString abbreviatedRelativeTime(const QDateTime& date, const QDateTime& now, const QLocale& locale)
{
    const QDateTime localDate = date.toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    if (!localDate.isValid() || !localNow.isValid())
        return QString();
    // The same moment is told as past: "Synced 0 sec. ago" right after a sync, never "in 0 sec.".
    const bool past = localDate <= localNow;
    const Amount amount = past ? difference(localDate, localNow) : difference(localNow, localDate);
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icu::Locale(locale.name().toLatin1().constData()), nullptr,
                                             UDAT_STYLE_SHORT, UDISPCTX_CAPITALIZATION_NONE, status);
    icu::UnicodeString text;
    // Negated as a double, so that less than a second ago is -0: "0 sec. ago", not "in 0 sec.".
    const double offset = past ? -double(amount.value) : double(amount.value);
    formatter.formatNumeric(offset, amount.unit, text, status);
    if (U_FAILURE(status))
        return QString();
    return UnicodeText::fromIcu(text);
}
