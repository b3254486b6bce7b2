// The real `vumo` on a desktop with a window manager and a tray host, the test audio server and
// keyring, against the stand-in service, driven only from outside as a user would: its icon in the
// tray, a dictation with Ctrl+Shift+A into another application, the popover under the icon, a second
// start, and SIGTERM. Screenshots of the whole display go to <build>/screenshots.

#include "engine/HistoryStore.h"
#include "engine/Settings.h"
#include "platform/Defaults.h"
#include "tests/support/Contrast.h"
#include "tests/support/PasteTargetProcess.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RequiredService.h"
#include "tests/support/StandInService.h"
#include "tests/support/TempDir.h"
#include "tests/support/VumoProcess.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString display = QString::fromLocal8Bit(qgetenv("VUMO_TEST_DISPLAY"));
// 1920x1080, its tray host's panel dark.
const QString darkPanelDisplay = QString::fromLocal8Bit(qgetenv("VUMO_TEST_DISPLAY_DARK_PANEL"));
const QString pulseServer = QString::fromLocal8Bit(qgetenv("VUMO_TEST_PULSE_SERVER"));
const QString readyLine = QStringLiteral("🎙️ [Vumo Mac] Ready — hold Fn (push-to-talk) or double-tap Fn (hands-free)");

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

void click(const QPoint& at)
{
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

// The windows of class "vumo" the X server shows, with their places on screen (xwininfo's tree).
QList<QRect> vumoWindows(bool viewableOnly = false)
{
    static const QRegularExpression line(QStringLiteral(R"(0x([0-9a-f]+) .*\("vumo" "Vumo"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+))"));
    QList<QRect> windows;
    for (const QString& text : run(QStringLiteral("xwininfo"), {"-root", "-tree"}).split('\n')) {
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch())
            continue;
        if (viewableOnly) {
            const QString info = run(QStringLiteral("xwininfo"), {"-id", "0x" + match.captured(1)});
            if (!info.contains(QStringLiteral("IsViewable")))
                continue;
        }
        windows.append(QRect(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(2).toInt(),
                             match.captured(3).toInt()));
    }
    return windows;
}

// The tray icon: our small window docked in the tray host's panel.
std::optional<QRect> trayIcon()
{
    for (const QRect& window : vumoWindows(true)) {
        if (window.width() <= 64 && window.height() <= 64 && window.width() > 4)
            return window;
    }
    return std::nullopt;
}

std::optional<QRect> viewableWindowOfSize(const QSize& size)
{
    for (const QRect& window : vumoWindows(true)) {
        if (window.size() == size)
            return window;
    }
    return std::nullopt;
}

QString screenshot(const QString& name)
{
    QDir().mkpath(QStringLiteral(VUMO_SCREENSHOT_DIR));
    const QString path = QStringLiteral(VUMO_SCREENSHOT_DIR "/") + name + ".png";
    QProcess::execute(QStringLiteral(VUMO_SCREEN_GRAB), {path});
    return path;
}

// The share of the tray icon's pixels that stand out from the panel around it by at least 3:1.
double shareOfTheIconThatReads(const QImage& screen, const QRect& icon)
{
    const QColor panel = screen.pixelColor(icon.left() - 1, icon.top() - 1);
    int reading = 0;
    for (int y = icon.top(); y <= icon.bottom(); ++y)
        for (int x = icon.left(); x <= icon.right(); ++x)
            reading += contrastRatio(screen.pixelColor(x, y), panel) >= 3.0;
    return double(reading) / (icon.width() * icon.height());
}

// The windows on screen whose title is `title`, as xdotool finds them.
QStringList windowsTitled(const QString& title)
{
    return run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", '^' + title + '$'})
        .split('\n', Qt::SkipEmptyParts);
}

// Where the window manager put a window's frame, title bar included (xwininfo -frame).
QRect frameOf(const QString& window)
{
    const QString info = run(QStringLiteral("xwininfo"), {"-frame", "-id", window});
    const auto value = [&](const char* key) { return info.section(QLatin1String(key), 1).section('\n', 0, 0).trimmed().toInt(); };
    return QRect(value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"), value("Height:"));
}

class VumoDesktopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        VUMO_REQUIRE_SERVICE(!display.isEmpty() && !pulseServer.isEmpty(),
                             "VUMO_TEST_DISPLAY and VUMO_TEST_PULSE_SERVER are not set");
        qputenv("DISPLAY", display.toLocal8Bit()); // for xdotool and xwininfo
        // Hands off the keyboard and the mouse: nothing an earlier client left pressed counts here.
        xdotool({"keyup", "Control_L", "Control_R", "Shift_L", "Shift_R", "Alt_L", "Super_L"});
        xdotool({"mouseup", "1"});
        StandInService::Answer transcript;
        transcript.body = R"({"text":"dette er en prøve fra skrivebordet","detectedLanguage":"no"})";
        service.script("POST", "/api/transcribe", transcript);
        StandInService::Answer normalised;
        normalised.body = R"({"text":"Dette er en prøve fra skrivebordet"})";
        service.script("POST", "/api/normalize-bokmal", normalised);
        // The user's own Fn key setting, which the program must give back.
        Defaults keyboard(Defaults::hiToolboxDomain, VumoProcess::configDirectory(dir));
        keyboard.setInteger(Settings::fnUsageTypeKey, 2);
        ASSERT_TRUE(keyboard.flush());
    }
    std::optional<qint64> stored(const char* domain, const char* key) const
    {
        return Defaults(domain, VumoProcess::configDirectory(dir)).integer(key);
    }
    QStringList recordings() const
    {
        return QDir(VumoProcess::runtimeDirectory(dir)).entryList({"vumo-recording-*"}, QDir::Files);
    }

    StandInService service;
    TempDir dir;
};

} // namespace

TEST_F(VumoDesktopTest, itsTrayIconDictationAndPopover)
{
    VumoProcess vumo(QStringLiteral(VUMO_PROGRAM), dir, service.baseUrl());
    ASSERT_TRUE(vumo.waitForLine(readyLine)) << vumo.context();
    // Then the application the user dictates into, in front of the onboarding window that the program
    // opens at launch here (the keyboards cannot be read).
    vumo.waitForLaunchWindows();
    PasteTargetProcess target;
    ASSERT_TRUE(target.start(QStringLiteral(VUMO_PASTE_TARGET), display));
    std::optional<QRect> icon;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (icon = trayIcon()).has_value(); }, 5000)) << vumo.context();
    EXPECT_EQ(stored(Defaults::hiToolboxDomain, Settings::fnUsageTypeKey), 0);
    EXPECT_EQ(stored(Defaults::standardDomain, Settings::previousFnUsageKey), 2);

    // The user clicks where the text should go.
    const QString targetWindow = run(QStringLiteral("xdotool"), {"search", "--name", "^Vumo paste target$"}).trimmed();
    const QString place = run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", targetWindow});
    const auto value = [&](const QString& key) { return place.section(key + '=', 1).section('\n', 0, 0).toInt(); };
    click(QPoint(value("X") + value("WIDTH") / 2, value("Y") + value("HEIGHT") / 2));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return run(QStringLiteral("xdotool"), {"getwindowfocus"}).trimmed() == targetWindow; }, 5000));
    ASSERT_TRUE(pressHotkey());
    ASSERT_TRUE(vumo.waitForLine("🎙️ [Flow] Recording started")) << vumo.context();
    QTest::qWait(1500); // the user speaks
    screenshot(QStringLiteral("desktop-recording"));
    ASSERT_TRUE(pressHotkey());
    ASSERT_TRUE(target.waitForText("Dette er en prøve fra skrivebordet", 15000))
        << "the target holds \"" << target.text().toStdString() << "\"\n" << vumo.context();
    // The history reaches its file shortly after the paste (the settings store writes on a thread).
    std::optional<QList<HistoryStore::Entry>> entries;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<QByteArray> history =
                Defaults(Defaults::standardDomain, VumoProcess::configDirectory(dir)).data(HistoryStore::storageKey);
            entries = history ? HistoryStore::decode(*history, nullptr) : std::nullopt;
            return entries && !entries->isEmpty();
        },
        5000));
    ASSERT_EQ(entries->size(), 1);
    EXPECT_EQ(entries->at(0).text, "Dette er en prøve fra skrivebordet");

    // A click on the icon opens the popover under it; a second click closes it; so does one outside.
    click(icon->center());
    std::optional<QRect> popover;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (popover = viewableWindowOfSize({340, 460})).has_value(); }, 5000));
    EXPECT_GT(popover->top(), icon->bottom());
    EXPECT_LE(std::abs(popover->center().x() - icon->center().x()), 170) << "as far as the screen lets it";
    QTest::qWait(300); // drawn
    screenshot(QStringLiteral("desktop-tray-popover"));
    click(icon->center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !viewableWindowOfSize({340, 460}); }, 5000));
    click(icon->center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewableWindowOfSize({340, 460}).has_value(); }, 5000));
    click(QPoint(200, 500));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !viewableWindowOfSize({340, 460}); }, 5000));

    EXPECT_EQ(vumo.terminate(), 0);
    EXPECT_EQ(stored(Defaults::hiToolboxDomain, Settings::fnUsageTypeKey), 2);
}

TEST_F(VumoDesktopTest, aSecondStartOpensTheMainWindowAndSigtermPutsEverythingBack)
{
    VumoProcess vumo(QStringLiteral(VUMO_PROGRAM), dir, service.baseUrl());
    ASSERT_TRUE(vumo.waitForLine(readyLine)) << vumo.context();
    EXPECT_FALSE(viewableWindowOfSize({900, 600})) << "no window at launch while a tray is there";

    VumoProcess second(QStringLiteral(VUMO_PROGRAM), dir, service.baseUrl());
    EXPECT_EQ(second.waitForExit(), 0) << second.context();
    EXPECT_FALSE(second.output().contains(readyLine)) << "no second instance";
    ASSERT_TRUE(vumo.waitForLine("🎙️ [Vumo Mac] Another start asked for the main window")) << vumo.context();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewableWindowOfSize({900, 600}).has_value(); }, 5000))
        << run(QStringLiteral("xwininfo"), {"-root", "-tree"}).toStdString();
    QTest::qWait(300);
    screenshot(QStringLiteral("desktop-main-window"));

    // Quitting while a dictation records.
    ASSERT_TRUE(pressHotkey());
    ASSERT_TRUE(vumo.waitForLine("🎙️ [Flow] Recording started")) << vumo.context();
    ASSERT_EQ(recordings().size(), 1);
    EXPECT_EQ(vumo.terminate(), 0);
    EXPECT_TRUE(vumo.output().contains("🎙️ [Flow] Recording cancelled by user")) << vumo.context();
    EXPECT_TRUE(vumo.output().contains("🎙️ [Vumo Mac] Emoji picker restored (value: 2)")) << vumo.context();
    EXPECT_EQ(recordings(), QStringList());
    EXPECT_EQ(stored(Defaults::hiToolboxDomain, Settings::fnUsageTypeKey), 2);
    EXPECT_EQ(stored(Defaults::standardDomain, Settings::previousFnUsageKey), std::nullopt);
}

TEST_F(VumoDesktopTest, aHangupEndsItTheSameWay)
{
    VumoProcess vumo(QStringLiteral(VUMO_PROGRAM), dir, service.baseUrl());
    ASSERT_TRUE(vumo.waitForLine(readyLine)) << vumo.context();
    EXPECT_EQ(vumo.terminate(SIGHUP), 0);
    EXPECT_TRUE(vumo.output().contains("🎙️ [Vumo Mac] Emoji picker restored (value: 2)")) << vumo.context();
    EXPECT_EQ(stored(Defaults::hiToolboxDomain, Settings::fnUsageTypeKey), 2);
}

// The session ends under the program: its X server goes away without asking it to quit.
TEST_F(VumoDesktopTest, itsXServerGoingAwayEndsItWithTheFnKeyPutBackAndNoRecordingLeft)
{
    QProcess server;
    QString ownDisplay;
    for (int number = 90; number < 140 && ownDisplay.isEmpty(); ++number) {
        if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            continue;
        // -noreset: the probe below is the server's only client, and the reset after it leaves can refuse
        // the program as it connects.
        server.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(number), "-nolisten", "tcp", "-noreset",
                                              "-screen", "0", "1024x768x24"});
        const QString name = QStringLiteral(":%1").arg(number);
        if (QTest::qWaitFor([&] { return !run(QStringLiteral("xdpyinfo"), {"-display", name}).isEmpty(); }, 5000))
            ownDisplay = name;
        else
            server.kill(), server.waitForFinished();
    }
    ASSERT_FALSE(ownDisplay.isEmpty()) << "no X server of its own could be started";

    // Qt ends the process from inside its loop, before anything is torn down: under the leak checker,
    // the font cache it never frees would count against the program.
    const QByteArray sanitizerOptions = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", sanitizerOptions + ":detect_leaks=0");
    VumoProcess vumo(QStringLiteral(VUMO_PROGRAM), dir, service.baseUrl(), ownDisplay);
    qputenv("ASAN_OPTIONS", sanitizerOptions);
    ASSERT_TRUE(vumo.waitForLine(readyLine)) << vumo.context();
    QProcess hotkey;
    QProcessEnvironment onItsDisplay = QProcessEnvironment::systemEnvironment();
    onItsDisplay.insert("DISPLAY", ownDisplay);
    hotkey.setProcessEnvironment(onItsDisplay);
    hotkey.start("xdotool", {"key", "--clearmodifiers", "ctrl+shift+a"});
    ASSERT_TRUE(hotkey.waitForFinished());
    ASSERT_TRUE(vumo.waitForLine("🎙️ [Flow] Recording started")) << vumo.context();
    ASSERT_EQ(recordings().size(), 1);
    server.terminate();
    server.waitForFinished();
    EXPECT_EQ(vumo.waitForExit(), 1) << "Qt's own exit for a broken display";
    EXPECT_TRUE(vumo.output().contains("🎙️ [Vumo Mac] Emoji picker restored (value: 2)")) << vumo.context();
    EXPECT_EQ(stored(Defaults::hiToolboxDomain, Settings::fnUsageTypeKey), 2);
    EXPECT_EQ(recordings(), QStringList());
}

// On the light panel of the first display and the dark one of the third, the icon stands out; every
// window carries the program's icon for the title bar, the taskbar and Alt+Tab.
TEST_F(VumoDesktopTest, itsTrayIconReadsOnALightAndADarkPanelAndItsWindowsCarryItsIcon)
{
    VUMO_REQUIRE_SERVICE(!darkPanelDisplay.isEmpty(), "VUMO_TEST_DISPLAY_DARK_PANEL is not set");
    for (const auto& [name, on] : {std::pair{"light", display}, std::pair{"dark", darkPanelDisplay}}) {
        SCOPED_TRACE(name);
        qputenv("DISPLAY", on.toLocal8Bit());
        VumoProcess vumo(QStringLiteral(VUMO_PROGRAM), dir, service.baseUrl(), on);
        ASSERT_TRUE(vumo.waitForLine(readyLine)) << vumo.context();
        std::optional<QRect> icon;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (icon = trayIcon()).has_value(); }, 5000)) << vumo.context();
        QTest::qWait(300); // drawn
        const QImage screen(screenshot(QStringLiteral("desktop-tray-%1-panel").arg(name)));
        ASSERT_FALSE(screen.isNull());
        const double panelLuminance = relativeLuminance(screen.pixelColor(icon->left() - 1, icon->top() - 1));
        EXPECT_EQ(panelLuminance < 0.2, std::string(name) == "dark") << panelLuminance;
        EXPECT_GE(shareOfTheIconThatReads(screen, *icon), 0.1);

        ASSERT_TRUE(vumo.waitForLaunchWindows()) << vumo.context();
        VumoProcess second(QStringLiteral(VUMO_PROGRAM), dir, service.baseUrl(), on);
        EXPECT_EQ(second.waitForExit(), 0) << second.context();
        QStringList windows;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !(windows = windowsTitled(QStringLiteral("Vumo"))).isEmpty(); }, 5000));
        for (const QString& window : windows + windowsTitled(QStringLiteral("Vumo Setup")))
            EXPECT_TRUE(run(QStringLiteral("xprop"), {"-id", window, "_NET_WM_ICON"}).contains(" = "))
                << "window " << window.toStdString() << " has no icon";
        EXPECT_EQ(vumo.terminate(), 0);
    }
    qputenv("DISPLAY", display.toLocal8Bit());
}

// At a scale of 2 a 1920x1080 screen is 960x540: the windows open smaller, with their title bars on it.
TEST_F(VumoDesktopTest, atAScaleOfTwoEveryWindowOpensWhollyOnTheScreen)
{
    VUMO_REQUIRE_SERVICE(!darkPanelDisplay.isEmpty(), "VUMO_TEST_DISPLAY_DARK_PANEL is not set");
    qputenv("DISPLAY", darkPanelDisplay.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "2");
    VumoProcess vumo(QStringLiteral(VUMO_PROGRAM), dir, service.baseUrl(), darkPanelDisplay);
    ASSERT_TRUE(vumo.waitForLine(readyLine)) << vumo.context();
    ASSERT_TRUE(vumo.waitForLaunchWindows()) << vumo.context();
    VumoProcess second(QStringLiteral(VUMO_PROGRAM), dir, service.baseUrl(), darkPanelDisplay);
    EXPECT_EQ(second.waitForExit(), 0) << second.context();
    qunsetenv("QT_SCALE_FACTOR");
    QStringList windows;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(windows = windowsTitled(QStringLiteral("Vumo"))).isEmpty(); }, 5000));
    QTest::qWait(300); // placed
    const QRect screenArea(0, 0, 1920, 1080);
    for (const QString& window : windows + windowsTitled(QStringLiteral("Vumo Setup"))) {
        const QRect frame = frameOf(window);
        EXPECT_TRUE(screenArea.contains(frame)) << "window " << window.toStdString() << " at " << frame.x() << ","
                                                 << frame.y() << " " << frame.width() << "x" << frame.height();
    }
    screenshot(QStringLiteral("desktop-scale-2"));
    EXPECT_EQ(vumo.terminate(), 0);
    qputenv("DISPLAY", display.toLocal8Bit());
}
