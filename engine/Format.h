#pragma once

#include <QString>

// printf's "%.nf": '.' whatever the locale, and printf's rounding (2.25 with one decimal is "2.2").
QString formatFixed(double value, int decimals);
