#pragma once

#include "tests/support/OutputWait.h"

#include <QByteArrayList>
#include <QProcess>
#include <QRect>

// Drives the panel target (PanelTarget.cpp) on the test display and collects what it reports.
class PanelTargetProcess
{
public:
    ~PanelTargetProcess()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Starts it at `frame` and waits until its text field has the keyboard focus.
    bool start(const QString& display, const QRect& frame)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(VUMO_PANEL_TARGET),
                        {QString::number(frame.x()), QString::number(frame.y()), QString::number(frame.width()),
                         QString::number(frame.height())});
        return m_process.waitForStarted(5000) && waitFor([this] { return m_lines.contains("ready"); }, 10000);
    }

    // Spins the event loop (the panel and its animations keep running) until `done` or the time is up.
    template <class Done> bool waitFor(Done done, int ms = 5000)
    {
        const auto readThenDone = [&] { return read(), done(); };
        return waitWakingOnOutput(m_process, readThenDone, ms, 20);
    }

    QString text() { return read(), m_text; }
    QList<QPoint> clicks() { return read(), m_clicks; }
    bool lostFocus() { return read(), m_lines.contains("focus-lost"); }

private:
    void read()
    {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            m_lines.append(line);
            const QByteArrayList words = line.split(' ');
            if (words.value(0) == "text")
                m_text = QString::fromUtf8(QByteArray::fromBase64(words.value(1)));
            else if (words.value(0) == "click")
                m_clicks.append(QPoint(words.value(1).toInt(), words.value(2).toInt()));
        }
    }

    QProcess m_process;
    QByteArrayList m_lines;
    QString m_text;
    QList<QPoint> m_clicks;
};
