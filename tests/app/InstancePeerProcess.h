#pragma once

// A program that is not the test (InstancePeer.cpp): the instance channel as another start of the
// program, or a raw writer.

#include <QProcess>
#include <QTest>

class InstancePeerProcess
{
public:
    explicit InstancePeerProcess(const QStringList& arguments)
    {
        m_process.setProgram(QStringLiteral(VUMO_INSTANCE_PEER));
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~InstancePeerProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    [[nodiscard]] bool finished(int ms = 10000)
    {
        return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(ms);
    }
    // Waits for the next line the peer prints.
    QString nextLine(int ms = 10000)
    {
        if (!m_process.canReadLine() && !QTest::qWaitFor([&] { return m_process.canReadLine(); }, ms))
            return QString();
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    int exitCode() const { return m_process.exitCode(); }
    void crash()
    {
        m_process.kill(); // SIGKILL: nothing is cleaned up
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};
