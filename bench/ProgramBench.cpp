// The real `vumo` as a user runs it, with no window open. As a returning user (onboarding done,
// Ctrl+Shift+A chosen, so no window opens at launch): its memory 5 s after the start, its idle cost;
// its CPU and wake-ups per thread while it records (Ctrl+Shift+A, the audio server's microphone, the
// floating panel shown) and its memory after that dictation (answered by a loopback stand-in of the
// service); in a second start, its memory after the main window has shown every page and closed. Then
// a first start's memory (the onboarding window it opens closed first), and the time from exec to the
// "Ready" line of first starts (median of 10). Needs an X display ($VUMO_TEST_DISPLAY or $DISPLAY),
// best with a tray host, the audio server and an unlocked keyring:
//   bash scripts/with-services.sh build/bench/vumo_program_bench [--idle-seconds N] [--record-seconds N]
//       [--starts N]

#include "bench/BenchDisplay.h"
#include "tests/support/StandInService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

const QByteArray readyLine = "🎙️ [Vumo Mac] Ready — hold Fn (push-to-talk) or double-tap Fn (hands-free)";
const QByteArray recordingStartedLine = "🎙️ [Flow] Recording started";
const QByteArray dictationEndedLines[] = {"🎙️ [Flow] ✅ Text inserted", "🎙️ [Flow] ❌ EXIT"};
// The main window's sidebar rows, their centres in logical pixels from the window's top or bottom.
constexpr int firstRowCentre = 77;
constexpr int rowPitch = 33;
constexpr int accountRowFromBottom = 79;
constexpr int settingsRowFromBottom = 46;

QString serviceUrl = QStringLiteral("http://127.0.0.1:9");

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
    environment.insert("VUMO_SERVICE_URL", serviceUrl);
    return environment;
}

// The settings of a user who finished onboarding and chose Ctrl+Shift+A (this machine's keyboards
// cannot be read): the daily start opens no window.
void writeReturningUserSettings(const QTemporaryDir& dir)
{
    QJsonObject settings;
    for (const char* key : {"vumoOnboardingComplete", "vumoUseCtrlShiftA", "vumoInputGroupGuidanceShown"})
        settings.insert(QLatin1String(key), QJsonObject{{QStringLiteral("boolean"), true}});
    QDir().mkpath(dir.filePath("config"));
    QFile file(dir.filePath("config/vumo.json"));
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(settings).toJson());
}

// Reads the program's output until it holds one of `lines` after `from`; the output's length then, or -1.
qsizetype waitForLine(QProcess& process, QByteArray& output, std::initializer_list<QByteArray> lines,
                      qsizetype from = 0, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms && process.state() != QProcess::NotRunning) {
        for (const QByteArray& line : lines)
            if (output.indexOf(line, from) >= 0)
                return output.size();
        process.waitForReadyRead(50);
        output += process.readAllStandardOutput();
    }
    return -1;
}

// Starts the program and returns the milliseconds from exec to its "Ready" line, or -1.
double startAndWaitForReady(QProcess& process, const QTemporaryDir& dir, QByteArray& output)
{
    process.setProcessEnvironment(environmentFor(dir));
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(VUMO_PROGRAM), {});
    if (waitForLine(process, output, {readyLine}) < 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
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

QSize windowSize(const QString& id)
{
    const QString geometry = xdotool({"getwindowgeometry", "--shell", id});
    return {geometry.section("WIDTH=", 1).section('\n', 0, 0).toInt(),
            geometry.section("HEIGHT=", 1).section('\n', 0, 0).toInt()};
}

// A window the user opens and closes, not the tray icon or the floating panel.
bool isWindowOfItsOwn(const QSize& size)
{
    return size.width() > 300 && size.height() > 150;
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
            if (!isWindowOfItsOwn(windowSize(id)))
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

struct ThreadFigures
{
    QString name;
    qint64 switches = 0; // each is a wake-up of the thread
    qint64 cpuNs = 0;
};

// Every thread's name, context switches and time on a CPU (from schedstat, in nanoseconds), by thread id.
std::map<QString, ThreadFigures> threadFigures(qint64 pid)
{
    std::map<QString, ThreadFigures> threads;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = tasks + '/' + tid + '/';
        const QString status = folder + QStringLiteral("status");
        QFile comm(folder + QStringLiteral("comm"));
        QFile schedstat(folder + QStringLiteral("schedstat"));
        if (!comm.open(QIODevice::ReadOnly) || !schedstat.open(QIODevice::ReadOnly))
            continue; // the thread ended meanwhile
        const QString name = QString::fromUtf8(comm.readAll().trimmed());
        threads[tid] = {tid == QString::number(pid) ? QStringLiteral("main (%1)").arg(name) : name,
                        statusField(status, "voluntary_ctxt_switches") + statusField(status, "nonvoluntary_ctxt_switches"),
                        schedstat.readAll().split(' ').value(0).toLongLong()};
    }
    return threads;
}

// Sleeps `seconds` and prints each thread's CPU and wake-ups per second meanwhile, and the whole
// process's. A thread that ended meanwhile is not counted.
void reportThreads(qint64 pid, int seconds)
{
    const auto before = threadFigures(pid);
    QThread::sleep(seconds);
    const auto after = threadFigures(pid);
    struct
    {
        double cpuMsPerSecond = 0;
        double wakeupsPerSecond = 0;
    } total;
    for (const auto& [tid, thread] : after) {
        const auto earlier = before.find(tid);
        const ThreadFigures start = earlier == before.end() ? ThreadFigures{} : earlier->second;
        const double cpu = double(thread.cpuNs - start.cpuNs) / 1e6 / seconds;
        const double wakeups = double(thread.switches - start.switches) / seconds;
        total.cpuMsPerSecond += cpu;
        total.wakeupsPerSecond += wakeups;
        if (cpu >= 0.01 || wakeups >= 0.01) // the many threads that sleep throughout are left out
            std::printf("  thread %-16s %7.2f ms/s CPU %8.2f wake-ups/s\n", qPrintable(thread.name), cpu, wakeups);
    }
    std::printf("  all threads             %7.2f ms/s CPU %8.2f wake-ups/s\n", total.cpuMsPerSecond,
                total.wakeupsPerSecond);
}

double rssMb(qint64 pid)
{
    return double(statusField(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS")) / 1024.0;
}

void reportMemory(const char* when, qint64 pid, const char* goal)
{
    const QString rollup = QStringLiteral("/proc/%1/smaps_rollup").arg(pid);
    const double pss = double(statusField(rollup, "Pss")) / 1024.0;
    // What the process wrote itself (heap, stacks, relocated data), apart from the code it shares.
    const double privateDirty = double(statusField(rollup, "Private_Dirty")) / 1024.0;
    std::printf("memory %s: RSS %.1f MB, PSS %.1f MB, private dirty %.1f MB (goal: RSS %s)\n", when, rssMb(pid), pss,
                privateDirty, goal);
}

void reportIdle(qint64 pid, int seconds)
{
    std::printf("idle over %d s, no window, no recording (goal: all threads under 1 ms/s, i.e. 0.1 %%):\n", seconds);
    reportThreads(pid, seconds);
}

// Ctrl+Shift+A starts a hands-free recording; the panel grows and the meter follows the microphone for
// `seconds`; Ctrl+Shift+A again stops it, and the dictation runs to its end.
bool reportRecording(QProcess& process, QByteArray& output, int seconds)
{
    qsizetype from = output.size();
    xdotool({"key", "--clearmodifiers", "ctrl+shift+a"});
    from = waitForLine(process, output, {recordingStartedLine}, from, 5000);
    if (from < 0) {
        std::printf("recording: it never started (is Ctrl+Shift+A grabbed, is there a microphone?)\n");
        return false;
    }
    QThread::msleep(700); // the panel has grown
    std::printf("recording for %d s, floating panel shown (goal: all threads under 15 ms/s):\n", seconds);
    reportThreads(process.processId(), seconds);
    xdotool({"key", "--clearmodifiers", "ctrl+shift+a"});
    if (waitForLine(process, output, {dictationEndedLines[0], dictationEndedLines[1]}, from, 15000) < 0) {
        std::printf("recording: the dictation never ended\n");
        return false;
    }
    return true;
}

// A plain second start brings the main window up; each sidebar row is clicked in turn (the window's
// layout is fixed: rows below the logo, Account and Settings at the bottom), then the window is closed.
bool showEveryPage(const QTemporaryDir& dir, qint64 pid)
{
    QProcess second;
    second.setProcessEnvironment(environmentFor(dir));
    second.start(QStringLiteral(VUMO_PROGRAM), {});
    second.waitForFinished(10000);
    QString window;
    for (int attempt = 0; attempt < 50 && window.isEmpty(); ++attempt) {
        QThread::msleep(100);
        for (const QString& id :
             xdotool({"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "^Vumo$"}).split('\n'))
            if (isWindowOfItsOwn(windowSize(id)))
                window = id; // not the floating panel, also named so
    }
    if (window.isEmpty()) {
        std::printf("main window: it never opened\n");
        return false;
    }
    const int height = windowSize(window).height();
    QList<int> rows;
    for (int i = 1; i < 5; ++i) // Home is shown first
        rows.append(firstRowCentre + i * rowPitch);
    rows.append(height - accountRowFromBottom);
    rows.append(height - settingsRowFromBottom);
    for (int y : rows) {
        xdotool({"mousemove", "--window", window, "60", QString::number(y), "click", "1"});
        QThread::msleep(400);
    }
    closeWindows(pid);
    return true;
}

void reportStartup(int starts)
{
    std::vector<double> times;
    for (int i = 0; i < starts; ++i) {
        QTemporaryDir dir;
        QProcess process;
        QByteArray output;
        const double ms = startAndWaitForReady(process, dir, output);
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

// The program started in a settings folder of its own and left at rest: the windows it opened at
// launch closed, then 5 s. Stopped when destroyed.
struct ProgramAtRest
{
    enum class User { first, returning };

    explicit ProgramAtRest(User user)
    {
        if (user == User::returning)
            writeReturningUserSettings(dir);
        if (startAndWaitForReady(process, dir, output) < 0)
            return;
        ready = true;
        closeWindows(pid());
        QThread::sleep(5);
    }
    ~ProgramAtRest() { stop(process); }

    bool isReady() const { return ready; }
    qint64 pid() const { return process.processId(); }

    QTemporaryDir dir;
    QProcess process;
    QByteArray output;
    bool ready = false;
};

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

    StandInService service;
    StandInService::Answer transcription;
    transcription.body = R"({"text":"hei, dette er en test","detectedLanguage":"no"})";
    service.script("POST", "/api/transcribe", transcription);
    serviceUrl = service.baseUrl();

    const int idleSeconds = option(arguments, QStringLiteral("--idle-seconds"), 60);
    const int recordSeconds = option(arguments, QStringLiteral("--record-seconds"), 10);
    double rest = 0;
    {
        ProgramAtRest program(ProgramAtRest::User::returning);
        if (!program.isReady()) {
            std::printf("the program never said it was ready\n");
            return 1;
        }
        rest = rssMb(program.pid());
        reportMemory("5 s after start, no window", program.pid(), "under 40 MB");
        reportIdle(program.pid(), idleSeconds);
        if (reportRecording(program.process, program.output, recordSeconds)) {
            QThread::sleep(3);
            reportMemory("3 s after a dictation", program.pid(), "under 40 MB");
        }
    }
    {
        ProgramAtRest program(ProgramAtRest::User::returning);
        if (program.isReady() && showEveryPage(program.dir, program.pid())) {
            QThread::sleep(3);
            const QByteArray goal = "within 1 MB of " + QByteArray::number(rest, 'f', 1) + " MB, its rest";
            reportMemory("after the main window showed every page and closed", program.pid(), goal.constData());
        }
    }
    {
        ProgramAtRest program(ProgramAtRest::User::first);
        if (program.isReady())
            reportMemory("5 s after a first start, the onboarding window it opened closed", program.pid(),
                         "under 40 MB");
    }

    reportStartup(option(arguments, QStringLiteral("--starts"), 10));
    return 0;
}
