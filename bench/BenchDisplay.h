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

// For the benchmarks of our windows without a screen: the offscreen platform, settings that are never
// read from or written to the user's folder, and none of the platform's own chatter. Before the
// QApplication.
inline void benchOffscreen()
{
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    qputenv("VUMO_CONFIG_DIR", QByteArray("/nonexistent/vumo-bench"));
    qputenv("QT_LOGGING_RULES", QByteArray("qt.qpa.*=false"));
}
