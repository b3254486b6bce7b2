#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// `date` told relative to `now` in the abbreviated style of `locale` ("5 min. ago", "in 2 hr.",
// "for 3 t siden"), in the largest calendar unit that is not zero: years, months, weeks, days, hours,
// minutes, then seconds ("in 0 sec." for the same moment, "0 sec. ago" for under a second before). Any thread.
QString abbreviatedRelativeTime(const QDateTime& date, const QDateTime& now, const QLocale& locale = QLocale());
