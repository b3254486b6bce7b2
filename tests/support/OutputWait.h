#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

// Runs the event loop until `done`, waking at once on `process`'s output and at least every `stepMs`
// (QTest::qWaitFor sleeps in 10 ms steps, which would also delay our answers to the other client's
// requests, e.g. for a clipboard we own). False when `ms` ran out first.
template <class Done> bool waitWakingOnOutput(QProcess& process, Done done, int ms, int stepMs)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
        QTimer::singleShot(int(qMin<qint64>(deadline.remainingTime(), stepMs)), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
