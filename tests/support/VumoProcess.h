#pragma once

// One running `vumo` on the test display, audio server and keyring, with its own settings and runtime
// folders under a temporary directory; its standard output is collected line by line.

#include "tests/support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <optional>

class VumoProcess
{
public:
    // `display`: the X display to run on; the test display when empty.
    VumoProcess(const QString& program, const TempDir& dir, const QString& serviceURL, const QString& display = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display.isEmpty() ? qEnvironmentVariable("VUMO_TEST_DISPLAY") : display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("PULSE_SERVER", qEnvironmentVariable("VUMO_TEST_PULSE_SERVER"));
        environment.insert("DBUS_SESSION_BUS_ADDRESS", qEnvironmentVariable("VUMO_TEST_DBUS_ADDRESS"));
        environment.insert("VUMO_CONFIG_DIR", configDirectory(dir));
        environment.insert("XDG_RUNTIME_DIR", runtimeDirectory(dir));
        environment.insert("VUMO_SERVICE_URL", serviceURL);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, {});
    }
    // Ends it as the user would (SIGTERM), so that it gives back what it holds on the display before
    // the next test; killed only when it does not end.
    ~VumoProcess()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        send(SIGTERM);
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    VumoProcess(const VumoProcess&) = delete;
    VumoProcess& operator=(const VumoProcess&) = delete;

    static QString configDirectory(const TempDir& dir) { return dir.filePath("config"); }
    static QString runtimeDirectory(const TempDir& dir)
    {
        QDir().mkpath(dir.filePath("runtime"));
        QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return dir.filePath("runtime");
    }

    [[nodiscard]] bool waitForLine(const QString& line, int ms = 10000)
    {
        return QTest::qWaitFor(
            [&] {
                m_lines += QString::fromUtf8(m_process.readAllStandardOutput());
                return m_lines.split('\n').contains(line);
            },
            ms);
    }
    QString output()
    {
        m_lines += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_lines;
    }
    std::string context() { return output().toStdString(); }

    // Waits until the windows a launch opens by itself are on screen and no more come for 0.5 s (the
    // panel, and the onboarding window with its guidance where setup is not complete), so that a window
    // started later keeps the focus. False when none came within `ms`. Uses xdotool on $DISPLAY.
    bool waitForLaunchWindows(int ms = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        qsizetype seen = 0;
        qint64 steadySince = 0;
        while (timer.elapsed() < ms) {
            const qsizetype now = visibleWindows();
            if (now != seen) {
                seen = now;
                steadySince = timer.elapsed();
            } else if (seen > 0 && timer.elapsed() - steadySince >= 500) {
                return true;
            }
            QTest::qWait(50);
        }
        return false;
    }

    // The exit code once it ended by itself within `ms` (nullopt otherwise).
    std::optional<int> waitForExit(int ms = 10000)
    {
        if (!m_process.waitForFinished(ms) || m_process.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        m_lines += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_process.exitCode();
    }
    // `signal` (SIGTERM unless told), then the exit code (nullopt when it did not end normally in time).
    std::optional<int> terminate(int signal = SIGTERM)
    {
        send(signal);
        return waitForExit();
    }

private:
    // Once it ended its id reads 0, and a signal to 0 would reach this whole process group.
    void send(int signal)
    {
        if (const pid_t pid = pid_t(m_process.processId()); pid > 0)
            ::kill(pid, signal);
    }

    // Its windows on screen: the tray icon and the floating panel too.
    qsizetype visibleWindows() const
    {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {"search", "--onlyvisible", "--pid", QString::number(m_process.processId()), "--name", "."});
        search.waitForFinished(3000);
        return QString::fromUtf8(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size();
    }

    QProcess m_process;
    QString m_lines;
};

// The program's fallback hotkey, Ctrl+Shift+A, pressed on $DISPLAY as a user would (xdotool).
inline bool pressHotkey()
{
    return QProcess::execute(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "ctrl+shift+a"}) == 0;
}
