#pragma once

#include <QByteArray>
#include <QtGlobal>

// For the main() of a test executable. Tests are children of this process at times (gtest death tests,
// writers killed on purpose); they must not read the developer's own settings.
inline void keepTestsOffUserSettings()
{
    qputenv("VUMO_CONFIG_DIR", QByteArray("/nonexistent/vumo-tests-must-pass-a-directory"));
}
