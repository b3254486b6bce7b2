#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// `date` told relative to `now` in the abbreviated style of `locale` ("5 min. ago", "in 2 hr.",
// "for 3 t siden"), in the largest calendar unit that is not zero: years, months, weeks, days, hours,
// minutes, then seconds ("0 sec. ago" for the same moment or under a second before). The empty text for
// an invalid date. Any thread.
QString abbreviatedRelativeTime(const QDateTime& date, const QDateTime& now, const QLocale& locale = QLocale());
