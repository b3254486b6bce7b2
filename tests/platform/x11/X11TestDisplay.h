#pragma once

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "tests/support/RequiredService.h"

// The display the X11 tests use, or empty: tests then skip (or fail, see RequiredService.h).
inline QString x11TestDisplay()
{
    return QString::fromLocal8Bit(qgetenv("VUMO_TEST_DISPLAY"));
}

#define VUMO_REQUIRE_X11_TEST_DISPLAY()                                                                                \
    VUMO_REQUIRE_SERVICE(!x11TestDisplay().isEmpty(), "VUMO_TEST_DISPLAY is not set")
