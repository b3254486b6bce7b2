#include "engine/FnKeyInterceptor.h"

#include "engine/Log.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FakeKeyEventTap.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using Type = KeyEventTap::EventType;
using Verdict = KeyEventTap::Verdict;
constexpr quint64 fn = KeyEventTap::fnFlag;

struct Rig
{
    FakeKeyEventTap tap;
    FnKeyInterceptor interceptor{tap};
    QStringList seen;

    Rig()
    {
        interceptor.onFnDown = [this] { seen << "down"; };
        interceptor.onFnUp = [this] { seen << "up"; };
        interceptor.onTapEnded = [this] { seen << "ended"; };
    }
};

} // namespace

TEST(FnKeyInterceptor, startLogsWhetherTheTapRuns)
{
    for (bool works : {true, false}) {
        SCOPED_TRACE(works);
        LogCapture log;
        Rig rig;
        rig.tap.startSucceeds = works;
        EXPECT_EQ(rig.interceptor.start(), works);
        EXPECT_EQ(log.lines(),
                  QStringList{works ? "🎙️ [FnKey] Event tap active — bare Fn suppression enabled"
                                    : "🎙️ [FnKey] Failed to create event tap"});
    }
}

TEST(FnKeyInterceptor, bareFnIsSwallowedAndReportedOneTurnLater)
{
    Rig rig;
    ASSERT_TRUE(rig.interceptor.start());
    EXPECT_EQ(rig.tap.flags(fn), Verdict::swallow);
    EXPECT_TRUE(rig.seen.isEmpty()); // handed over through the main loop
    spinOnce();
    EXPECT_EQ(rig.seen, QStringList{"down"});
    EXPECT_EQ(rig.tap.flags(fn), Verdict::pass); // a second Fn-down change while Fn is down
    EXPECT_EQ(rig.tap.flags(0), Verdict::swallow);
    EXPECT_EQ(rig.tap.flags(0), Verdict::pass); // not down: nothing to report
    spinOnce();
    EXPECT_EQ(rig.seen, (QStringList{"down", "up"}));
}

TEST(FnKeyInterceptor, fnWithAModifierPassesAndForgetsFn)
{
    for (quint64 modifier :
         {KeyEventTap::shiftFlag, KeyEventTap::controlFlag, KeyEventTap::optionFlag, KeyEventTap::commandFlag}) {
        SCOPED_TRACE(modifier);
        Rig rig;
        ASSERT_TRUE(rig.interceptor.start());
        EXPECT_EQ(rig.tap.flags(fn | modifier), Verdict::pass);
        EXPECT_FALSE(rig.interceptor.fnIsDown());
        EXPECT_EQ(rig.tap.flags(fn), Verdict::swallow); // modifier let go, Fn still held: now a bare press
        EXPECT_EQ(rig.tap.flags(fn | modifier), Verdict::pass); // forgets Fn
        EXPECT_FALSE(rig.interceptor.fnIsDown());
        EXPECT_EQ(rig.tap.flags(0), Verdict::pass); // both let go: the release is still reported
        spinOnce();
        EXPECT_EQ(rig.seen, (QStringList{"down", "up"}));
    }
}

TEST(FnKeyInterceptor, aReportedPressIsAlwaysFollowedByItsRelease)
{
    const quint64 shift = KeyEventTap::shiftFlag;
    struct Case
    {
        const char* name;
        QList<quint64> flags;
    };
    const Case cases[] = {
        {"fnReleasedWhileShiftIsHeld", {fn, fn | shift, shift, 0}},
        {"shiftTappedDuringTheHold", {fn, fn | shift, fn, 0}},
        {"shiftTappedTwice", {fn, fn | shift, fn, fn | shift, fn, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        ASSERT_TRUE(rig.interceptor.start());
        for (quint64 flags : c.flags)
            rig.tap.flags(flags);
        spinOnce();
        EXPECT_EQ(rig.seen, (QStringList{"down", "up"}));
    }
}

TEST(FnKeyInterceptor, endedTapReleasesAReportedFnHeldWithAModifier)
{
    Rig rig;
    ASSERT_TRUE(rig.interceptor.start());
    rig.tap.flags(fn);
    rig.tap.flags(fn | KeyEventTap::shiftFlag);
    rig.tap.end();
    spinOnce();
    EXPECT_EQ(rig.seen, (QStringList{"down", "up", "ended"}));
}

TEST(FnKeyInterceptor, disabledTapIsEnabledAgainAndOtherEventsPass)
{
    Rig rig;
    ASSERT_TRUE(rig.interceptor.start());
    EXPECT_EQ(rig.tap.deliver(Type::disabledByTimeout, fn), Verdict::pass);
    EXPECT_EQ(rig.tap.deliver(Type::disabledByUserInput, 0), Verdict::pass);
    EXPECT_EQ(rig.tap.enableCalls, 2);
    EXPECT_EQ(rig.tap.deliver(Type::other, fn), Verdict::pass);
    EXPECT_FALSE(rig.interceptor.fnIsDown());
}

TEST(FnKeyInterceptor, endedTapReleasesAHeldFnFirst)
{
    Rig rig;
    ASSERT_TRUE(rig.interceptor.start());
    rig.tap.flags(fn);
    rig.tap.end();
    spinOnce();
    EXPECT_EQ(rig.seen, (QStringList{"down", "up", "ended"}));
}

TEST(FnKeyInterceptor, pendingReportsDieWithTheInterceptor)
{
    FakeKeyEventTap tap;
    bool called = false;
    {
        FnKeyInterceptor interceptor(tap);
        interceptor.onFnDown = [&] { called = true; };
        ASSERT_TRUE(interceptor.start());
        tap.flags(fn);
    }
    EXPECT_EQ(tap.stopCalls, 1);
    spinOnce();
    EXPECT_FALSE(called);
}
