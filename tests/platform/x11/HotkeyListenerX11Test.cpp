#include "engine/HotkeyListener.h"

#include "engine/Log.h"
#include "platform/qt/QtClock.h"
#include "tests/support/FakeKeyEventTap.h"
#include "tests/support/FakePermissions.h"
#include <QTest>
#include <gtest/gtest.h>

// Xlib last: its macros (None, Status, Bool) break Qt and GoogleTest headers.
#include "platform/x11/X11GlobalHotkey.h"
#include "platform/x11/X11KeyEventTap.h"
#include "tests/platform/x11/X11KeyTestSupport.h"
#include <X11/keysym.h>
#include <linux/input-event-codes.h>

namespace {

struct Counts
{
    int starts = 0;
    int stops = 0;
};

void bind(HotkeyListener& listener, Counts& counts)
{
    listener.onStartRecording = [&counts] { ++counts.starts; };
    listener.onStopRecording = [&counts] { ++counts.stops; };
}

QString registerInAnotherProcess()
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), x11TestDisplay());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VUMO_HOTKEY_REGISTRAR), QStringList{});
    EXPECT_TRUE(process.waitForFinished(10000));
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST(HotkeyListenerX11, ctrlShiftATogglesHandsFree)
{
    VUMO_REQUIRE_X11_TEST_DISPLAY();
    FakePermissions permissions;
    FakeKeyEventTap tap;
    X11GlobalHotkey hotkey(x11TestDisplay());
    QtClock clock;
    HotkeyListener listener({permissions, tap, hotkey, clock});
    Counts counts;
    bind(listener, counts);
    listener.registerFallbackHotkey();
    ASSERT_TRUE(listener.hasFallbackHotkey());
    X11Typist typist(x11TestDisplay());
    auto press = [&] {
        typist.keysym(XK_Control_L, true);
        typist.keysym(XK_Shift_L, true);
        typist.keysym(XK_a, true);
        typist.keysym(XK_a, false);
        typist.keysym(XK_Shift_L, false);
        typist.keysym(XK_Control_L, false);
    };
    press();
    ASSERT_TRUE(QTest::qWaitFor([&] { return counts.starts == 1; }, 3000));
    EXPECT_EQ(listener.recordingMode(), HotkeyListener::RecordingMode::handsFree);
    press();
    ASSERT_TRUE(QTest::qWaitFor([&] { return counts.stops == 1; }, 3000));
    EXPECT_EQ(listener.recordingMode(), HotkeyListener::RecordingMode::none);

    // While we hold it, another process is refused with the X error code.
    EXPECT_TRUE(registerInAnotherProcess().contains("🎙️ [Hotkey] Failed to register Carbon hotkey: 10"));
    listener.stop(); // gives the keys back
    EXPECT_TRUE(
        registerInAnotherProcess().contains("🎙️ [Hotkey] Fallback hotkey registered: Ctrl+Shift+A (toggle)"));
}

TEST(HotkeyListenerX11, anXServerThatGoesAwayStopsTheListenerNotTheProgram)
{
    PrivateXServer server;
    const QString display = server.waitForDisplay();
    ASSERT_FALSE(display.isEmpty());
    FakePermissions permissions;
    X11KeyEventTap tap(display, KEY_WAKEUP);
    X11GlobalHotkey hotkey(display);
    QtClock clock;
    HotkeyListener listener({permissions, tap, hotkey, clock});
    Counts counts;
    bind(listener, counts);
    listener.startFnKeyListening();
    listener.registerFallbackHotkey();
    ASSERT_TRUE(listener.isUsingFnHotkey());
    ASSERT_TRUE(listener.hasFallbackHotkey());
    {
        X11Typist typist(display);
        typist.keycode(KEY_WAKEUP + 8, true); // Fn held when the server goes
        ASSERT_TRUE(QTest::qWaitFor([&] { return listener.fnIsDown(); }, 3000));
    }
    LogCapture log;
    server.kill();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !listener.isUsingFnHotkey() && !listener.hasFallbackHotkey(); }, 5000));
    EXPECT_FALSE(listener.fnIsDown());
    EXPECT_TRUE(log.contains("🎙️ [Hotkey] Fn key event tap lost — Fn key unavailable"));
    EXPECT_TRUE(log.contains("🎙️ [Hotkey] Fallback hotkey lost — Ctrl+Shift+A unavailable"));
    listener.startFnKeyListening(); // retries fail quietly until a server is back
    listener.registerFallbackHotkey();
    EXPECT_FALSE(listener.isUsingFnHotkey());
    listener.stop();
}
