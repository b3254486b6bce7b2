#include "platform/x11/X11KeyEventTap.h"

#include <QTest>
#include <gtest/gtest.h>
#include <vector>

// Xlib last: its macros (None, Status, Bool) break Qt and GoogleTest headers.
#include "tests/platform/x11/X11KeyTestSupport.h"
#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <linux/input-event-codes.h>

namespace {

struct Rig
{
    X11KeyEventTap tap;
    std::vector<quint64> seen;
    bool ended = false;
    explicit Rig(int fnKeyCode, QString display = x11TestDisplay())
        : tap(std::move(display), fnKeyCode)
    { }
    bool start()
    {
        return tap.start({[this](KeyEventTap::EventType, quint64 flags) {
                              seen.push_back(flags);
                              return KeyEventTap::Verdict::swallow;
                          },
                          [this] { ended = true; }});
    }
    [[nodiscard]] bool waitForFlags(const std::vector<quint64>& expected)
    {
        return QTest::qWaitFor([&] { return seen == expected; }, 3000);
    }
};

} // namespace

TEST(X11KeyEventTap, modifierKeysGiveTheirBits)
{
    VUMO_REQUIRE_X11_TEST_DISPLAY();
    struct Case
    {
        KeySym keysym;
        quint64 flag;
    };
    const Case cases[] = {{XK_Shift_L, KeyEventTap::shiftFlag},
                          {XK_Control_R, KeyEventTap::controlFlag},
                          {XK_Alt_L, KeyEventTap::optionFlag},
                          {XK_Super_L, KeyEventTap::commandFlag}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        Rig rig(KEY_WAKEUP);
        ASSERT_TRUE(rig.start());
        X11Typist typist(x11TestDisplay());
        typist.keysym(c.keysym, true);
        typist.keysym(c.keysym, false);
        EXPECT_TRUE(rig.waitForFlags({c.flag, 0}));
    }
}

TEST(X11KeyEventTap, theChosenKeyActsAsFnAndCombinesWithModifiers)
{
    VUMO_REQUIRE_X11_TEST_DISPLAY();
    Rig rig(KEY_WAKEUP); // reported to X11 as XF86WakeUp
    EXPECT_FALSE(rig.tap.reportsFnKey());
    ASSERT_TRUE(rig.start());
    EXPECT_TRUE(rig.tap.reportsFnKey());
    X11Typist typist(x11TestDisplay());
    const int fnKeycode = KEY_WAKEUP + 8;
    typist.keycode(fnKeycode, true);
    typist.keycode(fnKeycode, true); // a repeated press changes nothing
    typist.keysym(XK_Shift_R, true);
    typist.keysym(XK_Shift_R, false);
    typist.keycode(fnKeycode, false);
    typist.keysym(XK_a, true); // ordinary keys are no flags change
    typist.keysym(XK_a, false);
    EXPECT_TRUE(
        rig.waitForFlags({KeyEventTap::fnFlag, KeyEventTap::fnFlag | KeyEventTap::shiftFlag, KeyEventTap::fnFlag, 0}));
}

TEST(X11KeyEventTap, cannotStartWithoutAKeyX11Sees)
{
    VUMO_REQUIRE_X11_TEST_DISPLAY();
    Rig rig(KEY_FN); // 464 + 8 is past the last X11 key code
    EXPECT_FALSE(rig.start());
    EXPECT_FALSE(rig.tap.reportsFnKey());
}

TEST(X11KeyEventTap, cannotStartWithoutAServer)
{
    Rig rig(KEY_WAKEUP, QStringLiteral(":4093"));
    EXPECT_FALSE(rig.start());
}

TEST(X11KeyEventTap, aServerThatGoesAwayEndsTheTap)
{
    PrivateXServer server;
    const QString display = server.waitForDisplay();
    ASSERT_FALSE(display.isEmpty());
    Rig rig(KEY_WAKEUP, display);
    ASSERT_TRUE(rig.start());
    {
        X11Typist typist(display);
        typist.keycode(KEY_WAKEUP + 8, true);
        ASSERT_TRUE(rig.waitForFlags({KeyEventTap::fnFlag}));
    }
    server.kill();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.ended; }, 5000));
    EXPECT_FALSE(rig.tap.reportsFnKey());
    rig.tap.stop();
    EXPECT_FALSE(rig.start());
}
