#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Tests are children of this process at times (gtest death tests, writers killed on purpose);
    // they must not read the developer's own settings.
    qputenv("VUMO_CONFIG_DIR", QByteArray("/nonexistent/vumo-tests-must-pass-a-directory"));
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
