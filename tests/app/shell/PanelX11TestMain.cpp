// The floating panel's X11 tests run as a client of the test display ($VUMO_TEST_DISPLAY), with the
// interface's look; without one they start offscreen and every test skips itself.
#include "app/shell/UiTheme.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    qputenv("VUMO_CONFIG_DIR", QByteArray("/nonexistent/vumo-tests-must-pass-a-directory"));
    const QByteArray display = qgetenv("VUMO_TEST_DISPLAY");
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
