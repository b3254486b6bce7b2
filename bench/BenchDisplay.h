#pragma once

#include <QByteArray>
#include <QString>

// The X display a benchmark runs on: $VUMO_TEST_DISPLAY (scripts/with-services.sh sets it), else
// $DISPLAY; empty without either.
inline QString benchDisplay()
{
    const QByteArray test = qgetenv("VUMO_TEST_DISPLAY");
    return QString::fromLocal8Bit(test.isEmpty() ? qgetenv("DISPLAY") : test);
}
