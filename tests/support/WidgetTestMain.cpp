// Widget tests: a QApplication with the interface's look, on the offscreen platform unless the
// caller chose a platform (the two-screen tests give the offscreen platform a screen list).
#include "tests/support/TestEnvironment.h"
#include "ui/UiTheme.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    keepTestsOffUserSettings();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    UiTheme::apply(app);
    return RUN_ALL_TESTS();
}
