#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <csignal>
#include <optional>

#include "tests/support/RequiredService.h"
#include "tests/support/TempDir.h"

// The private audio server that scripts/services/pulse.sh starts: its default source speaks.
// Tests that need it skip when VUMO_TEST_PULSE_SERVER is unset (or fail, see RequiredService.h).
namespace TestPulseServer {

inline QByteArray address()
{
    return qgetenv("VUMO_TEST_PULSE_SERVER");
}

// An address where no server listens.
inline const QByteArray noServer = "unix:/nonexistent/vumo-pulse/native";

// Runs pactl against the test server (or `server`); returns its standard output (trimmed), nothing on failure.
inline std::optional<QString> pactl(const QStringList& arguments, const QByteArray& server = address())
{
    QProcess process;
    process.setProgram(QStringLiteral("pactl"));
    process.setArguments(QStringList{QStringLiteral("--server=") + QString::fromLocal8Bit(server)} + arguments);
    process.start();
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// An audio server of the test's own, which the test may stop: a null sink and a remap source over its
// monitor as the default microphone, as the shared test server has.
class PrivateServer
{
public:
    PrivateServer()
    {
        const QString config = m_dir.filePath("default.pa");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write("load-module module-native-protocol-unix socket=" + socket().toUtf8()
                   + " auth-anonymous=1\n"
                     "load-module module-null-sink sink_name=speaker\n"
                     "load-module module-remap-source source_name=microphone master=speaker.monitor\n"
                     "set-default-source microphone\n");
        file.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_dir.path());
        environment.insert("PULSE_RUNTIME_PATH", m_dir.filePath("runtime"));
        environment.insert("PULSE_STATE_PATH", m_dir.filePath("state"));
        m_process.setProcessEnvironment(environment);
        m_process.start("pulseaudio",
                        {"--daemonize=no", "--system=false", "--exit-idle-time=-1", "--use-pid-file=no",
                         "--realtime=no", "--high-priority=no", "-n", "-F", config});
        m_running
            = m_process.waitForStarted() && QTest::qWaitFor([this] { return pactl({"info"}).has_value(); }, 10000);
    }
    ~PrivateServer() { stop(); }

    bool running() const { return m_running; }
    QByteArray address() const { return "unix:" + socket().toUtf8(); }
    std::optional<QString> pactl(const QStringList& arguments) const
    {
        return TestPulseServer::pactl(arguments, address());
    }
    // Once it ended its id reads 0, and a signal to 0 would stop this whole process group.
    void freeze()
    {
        if (const pid_t pid = pid_t(m_process.processId()); pid > 0)
            ::kill(pid, SIGSTOP);
    }
    void stop()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QString socket() const { return m_dir.filePath("native"); }

    TempDir m_dir;
    QProcess m_process;
    bool m_running = false;
};

} // namespace TestPulseServer

#define VUMO_REQUIRE_TEST_PULSE_SERVER()                                                                               \
    VUMO_REQUIRE_SERVICE(!TestPulseServer::address().isEmpty(),                                                        \
                         "VUMO_TEST_PULSE_SERVER is not set (scripts/services/pulse.sh starts the server)")
