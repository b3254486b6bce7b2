#pragma once

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

// The display the X11 tests use, or empty: tests then skip.
inline QString x11TestDisplay()
{
    return QString::fromLocal8Bit(qgetenv("VUMO_TEST_DISPLAY"));
}

#define VUMO_REQUIRE_X11_TEST_DISPLAY()                                                                                \
    if (x11TestDisplay().isEmpty())                                                                                    \
    GTEST_SKIP() << "VUMO_TEST_DISPLAY is not set"
