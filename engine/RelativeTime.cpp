#include "engine/RelativeTime.h"

#include "engine/UnicodeText.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>

#include <array>
#include <memory>

namespace {

struct Amount
{
    qint64 value;
    URelativeDateTimeUnit unit;
};

// The largest n with step(from, n) <= to, counted up from 0: after the years, at most 31 steps.
template <class Step> qint64 wholeSteps(const QDateTime& from, const QDateTime& to, Step step)
{
    qint64 n = 0;
    while (step(from, n + 1) <= to)
        ++n;
    return n;
}

// The calendar difference from `earlier` to `later`, in the first unit that is not zero.
Amount difference(QDateTime earlier, const QDateTime& later)
{
    const qint64 years = wholeSteps(earlier, later, [](const QDateTime& d, qint64 n) { return d.addYears(int(n)); });
    earlier = earlier.addYears(int(years));
    const qint64 months = wholeSteps(earlier, later, [](const QDateTime& d, qint64 n) { return d.addMonths(int(n)); });
    earlier = earlier.addMonths(int(months));
    const qint64 days = wholeSteps(earlier, later, [](const QDateTime& d, qint64 n) { return d.addDays(n); });
    earlier = earlier.addDays(days);
    const qint64 seconds = earlier.secsTo(later);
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
    const bool past = date < now;
    const Amount amount
        = past ? difference(date.toLocalTime(), now.toLocalTime()) : difference(now.toLocalTime(), date.toLocalTime());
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
