// The floating panel's X11 tests run as a client of their test display (the variable named by
// VUMO_PANEL_DISPLAY_VARIABLE), with the interface's look; without one they start offscreen and every
// test skips itself (or fails, see RequiredService.h).
#include "tests/support/TestEnvironment.h"
#include "ui/UiTheme.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    keepTestsOffUserSettings();
    const QByteArray display = qgetenv(VUMO_PANEL_DISPLAY_VARIABLE);
    if (display.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    } else {
        qputenv("DISPLAY", display);
        qputenv("QT_QPA_PLATFORM", QByteArray("xcb"));
    }
    QApplication app(argc, argv);
    UiTheme::apply(app);
    return RUN_ALL_TESTS();
}
