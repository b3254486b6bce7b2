// The real `vumo` as a user runs it, with no window open (a window it opens at launch is closed first):
// its memory 5 s after the start, its idle cost over a minute, and the time from exec to the "Ready"
// line (median of 10 starts). Needs an X display
// ($VUMO_TEST_DISPLAY or $DISPLAY), best with a tray host, the audio server and an unlocked keyring:
//   bash scripts/with-services.sh build/bench/vumo_program_bench [--idle-seconds N] [--starts N]

#include "bench/BenchDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

const QByteArray readyLine = "🎙️ [Vumo Mac] Ready — hold Fn (push-to-talk) or double-tap Fn (hands-free)";

QProcessEnvironment environmentFor(const QTemporaryDir& dir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", benchDisplay());
    if (qEnvironmentVariableIsSet("VUMO_TEST_PULSE_SERVER"))
        environment.insert("PULSE_SERVER", qEnvironmentVariable("VUMO_TEST_PULSE_SERVER"));
    if (qEnvironmentVariableIsSet("VUMO_TEST_DBUS_ADDRESS"))
        environment.insert("DBUS_SESSION_BUS_ADDRESS", qEnvironmentVariable("VUMO_TEST_DBUS_ADDRESS"));
    environment.insert("VUMO_CONFIG_DIR", dir.filePath("config"));
    QDir().mkpath(dir.filePath("runtime"));
    QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    environment.insert("VUMO_SERVICE_URL", "http://127.0.0.1:9");
    return environment;
}

// Starts the program and returns the milliseconds from exec to its "Ready" line, or -1.
double startAndWaitForReady(QProcess& process, const QTemporaryDir& dir)
{
    process.setProcessEnvironment(environmentFor(dir));
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(VUMO_PROGRAM), {});
    while (timer.elapsed() < 20000 && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(50);
        output += process.readAllStandardOutput();
        if (output.contains(readyLine))
            return double(timer.nsecsElapsed()) / 1e6;
    }
    return -1;
}

QString xdotool(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", benchDisplay());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(3000))
        process.kill();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Closes the program's windows as a user would (Alt+F4 through the window manager): the onboarding
// window and its guidance open at launch where no keyboard can be read. The tray icon and the floating
// panel are no windows of that kind and stay.
void closeWindows(qint64 pid)
{
    for (int round = 0; round < 5; ++round) {
        bool closed = false;
        const QString ids = xdotool({"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "."});
        for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
            const QString geometry = xdotool({"getwindowgeometry", "--shell", id});
            const int width = geometry.section("WIDTH=", 1).section('\n', 0, 0).toInt();
            const int height = geometry.section("HEIGHT=", 1).section('\n', 0, 0).toInt();
            if (width <= 300 || height <= 150)
                continue;
            xdotool({"windowactivate", "--sync", id, "key", "--clearmodifiers", "alt+F4"});
            closed = true;
        }
        if (!closed)
            return;
        QThread::msleep(300);
    }
}

void stop(QProcess& process)
{
    // Once it ended its id reads 0, and a signal to 0 would reach this whole process group.
    if (const pid_t pid = pid_t(process.processId()); pid > 0)
        ::kill(pid, SIGTERM);
    if (!process.waitForFinished(10000))
        process.kill();
}

qint64 statusField(const QString& path, const QByteArray& field)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

struct ThreadCount
{
    QString name;
    qint64 switches;
};

// Context switches per thread (each is a wake-up of that thread), keyed by thread id.
std::map<QString, ThreadCount> switchesByThread(qint64 pid)
{
    std::map<QString, ThreadCount> threads;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString status = tasks + '/' + tid + QStringLiteral("/status");
        QFile comm(tasks + '/' + tid + QStringLiteral("/comm"));
        comm.open(QIODevice::ReadOnly);
        threads[tid] = {QString::fromUtf8(comm.readAll().trimmed()),
                        statusField(status, "voluntary_ctxt_switches") + statusField(status, "nonvoluntary_ctxt_switches")};
    }
    return threads;
}

// utime + stime of the whole process, in clock ticks.
qint64 cpuTicks(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong(); // fields 14 and 15 of the file
}

void reportMemory(qint64 pid)
{
    const qint64 rss = statusField(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS");
    const qint64 pss = statusField(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss");
    std::printf("memory 5 s after start, no window: RSS %.1f MB, PSS %.1f MB (goal: RSS under 40 MB)\n",
                double(rss) / 1024.0, double(pss) / 1024.0);
}

void reportIdle(qint64 pid, int seconds)
{
    const qint64 ticksBefore = cpuTicks(pid);
    const auto before = switchesByThread(pid);
    QThread::sleep(seconds);
    const qint64 ticks = cpuTicks(pid) - ticksBefore;
    const auto after = switchesByThread(pid);
    const double cpuSeconds = double(ticks) / double(::sysconf(_SC_CLK_TCK));
    qint64 total = 0;
    std::printf("idle over %d s, no window, no recording: CPU %.3f %% (%.2f s of CPU; goal under 0.1 %%)\n", seconds,
                100.0 * cpuSeconds / seconds, cpuSeconds);
    for (const auto& [tid, thread] : after) {
        const auto earlier = before.find(tid);
        const qint64 wakeups = thread.switches - (earlier == before.end() ? 0 : earlier->second.switches);
        total += wakeups;
        std::printf("  thread %-16s %6lld wake-ups (%.2f/s)\n", qPrintable(thread.name), static_cast<long long>(wakeups),
                    double(wakeups) / seconds);
    }
    std::printf("  all threads      %6lld wake-ups (%.2f/s)\n", static_cast<long long>(total), double(total) / seconds);
}

void reportStartup(int starts)
{
    std::vector<double> times;
    for (int i = 0; i < starts; ++i) {
        QTemporaryDir dir;
        QProcess process;
        const double ms = startAndWaitForReady(process, dir);
        stop(process);
        if (ms >= 0)
            times.push_back(ms);
    }
    if (times.empty()) {
        std::printf("start-up: the program never said it was ready\n");
        return;
    }
    std::sort(times.begin(), times.end());
    std::printf("start-up, exec to \"Ready\": median %.0f ms of %zu starts (min %.0f, max %.0f; goal under 300 ms)\n",
                times[times.size() / 2], times.size(), times.front(), times.back());
}

int option(const QStringList& arguments, const QString& name, int fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (benchDisplay().isEmpty()) {
        std::printf("no X display: set VUMO_TEST_DISPLAY or DISPLAY (scripts/with-services.sh starts one)\n");
        return 1;
    }

    QTemporaryDir dir;
    QProcess process;
    const double ready = startAndWaitForReady(process, dir);
    if (ready < 0) {
        std::printf("the program never said it was ready\n");
        return 1;
    }
    closeWindows(process.processId());
    QThread::sleep(5);
    reportMemory(process.processId());
    reportIdle(process.processId(), option(arguments, QStringLiteral("--idle-seconds"), 60));
    stop(process);

    reportStartup(option(arguments, QStringLiteral("--starts"), 10));
    return 0;
}
