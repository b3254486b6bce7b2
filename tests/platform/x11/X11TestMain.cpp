// The X11 backend tests run as a client of the test display ($VUMO_TEST_DISPLAY); without one they
// start on a core application and every test skips itself (or fails, see tests/support/RequiredService.h).
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    keepTestsOffUserSettings();
    const QByteArray display = qgetenv("VUMO_TEST_DISPLAY");
    std::unique_ptr<QCoreApplication> app;
    if (display.isEmpty()) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        qputenv("DISPLAY", display);
        qputenv("QT_QPA_PLATFORM", QByteArray("xcb"));
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    return RUN_ALL_TESTS();
}
