#include "engine/HotkeyListener.h"

#include "engine/Log.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeGlobalHotkey.h"
#include "tests/support/FakeKeyEventTap.h"
#include "tests/support/FakePermissions.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Mode = HotkeyListener::RecordingMode;

struct Rig
{
    FakePermissions permissions;
    FakeKeyEventTap tap;
    FakeGlobalHotkey hotkey;
    FakeClock clock;
    HotkeyListener listener{{permissions, tap, hotkey, clock}};
    int starts = 0;
    int stops = 0;

    Rig()
    {
        listener.onStartRecording = [this] { ++starts; };
        listener.onStopRecording = [this] { ++stops; };
        listener.startFnKeyListening();
        listener.registerFallbackHotkey();
    }
    void fnDown()
    {
        tap.flags(KeyEventTap::fnFlag);
        spinOnce();
    }
    void fnUp()
    {
        tap.flags(0);
        spinOnce();
    }
    void wait(double seconds) { clock.advance(seconds); }
    void pressHotkey()
    {
        hotkey.press();
        spinOnce();
    }
};

// One gesture script: D = Fn down, U = Fn up, H = Ctrl+Shift+A, a number = seconds passing.
struct Step
{
    char key;
    double seconds = 0;
};
void play(Rig& rig, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        switch (step.key) {
        case 'D':
            rig.fnDown();
            break;
        case 'U':
            rig.fnUp();
            break;
        case 'H':
            rig.pressHotkey();
            break;
        case 'w':
            rig.wait(step.seconds);
            break;
        }
    }
}
Step w(double seconds)
{
    return {'w', seconds};
}
const Step D{'D'};
const Step U{'U'};
const Step H{'H'};

struct GestureCase
{
    const char* name;
    std::vector<Step> steps;
    int starts;
    int stops;
    Mode mode;
};

} // namespace

TEST(HotkeyListener, gestureTable)
{
    const GestureCase cases[] = {
        {"shortHoldIsOnlyATap", {D, w(0.2), U, w(1)}, 0, 0, Mode::none},
        {"holdArmsPushToTalkAfterTheDelay", {D, w(0.29)}, 0, 0, Mode::none},
        {"heldForTheDelayStartsPushToTalk", {D, w(0.3)}, 1, 0, Mode::pushToTalk},
        {"pushToTalkStopsOnRelease", {D, w(0.8), U}, 1, 1, Mode::none},
        {"tapReleasesThreeTenthsApartStartHandsFree", {D, w(0.1), U, w(0.2), D, w(0.1), U}, 1, 0, Mode::handsFree},
        {"gapJustBelowTheThreshold", {D, w(0.1), U, w(0.19), D, w(0.2), U}, 1, 0, Mode::handsFree},
        {"gapJustAboveTheShortest", {D, w(0.05), U, w(0.01), D, w(0.05), U}, 1, 0, Mode::handsFree},
        {"handsFreeStopsOnTheNextRelease", {D, w(0.1), U, w(0.2), D, w(0.1), U, w(1), D, w(0.1), U}, 1, 1, Mode::none},
        {"handsFreeFnDownArmsNothing", {D, w(0.1), U, w(0.2), D, w(0.1), U, D, w(2)}, 1, 0, Mode::handsFree},
        {"handsFreeLongHoldStillStops", {D, w(0.1), U, w(0.2), D, w(0.1), U, D, w(2), U}, 1, 1, Mode::none},
        {"tapsTooFarApart", {D, w(0.1), U, w(0.35), D, w(0.1), U}, 0, 0, Mode::none},
        {"tapsTooClose", {D, w(0.01), U, w(0.01), D, w(0.01), U}, 0, 0, Mode::none},
        {"aLateSecondTapBecomesTheFirst",
         {D, w(0.1), U, w(0.35), D, w(0.1), U, w(0.2), D, w(0.1), U},
         1,
         0,
         Mode::handsFree},
        {"aTooCloseSecondTapBecomesTheFirst",
         {D, w(0.1), U, w(0.02), D, w(0.02), U, w(0.28), D, w(0.1), U},
         1,
         0,
         Mode::handsFree},
        {"aHoldBetweenTapsIsPushToTalk", {D, w(0.1), U, w(0.05), D, w(0.31), U}, 1, 1, Mode::none},
        {"theReleaseAfterADoubleTapIsNoNewFirstTap",
         {D, w(0.1), U, w(0.2), D, w(0.1), U, w(0.1), D, w(0.1), U, w(0.1), D, w(0.1), U},
         1,
         1,
         Mode::none},
        {"hotkeyStartsHandsFree", {H}, 1, 0, Mode::handsFree},
        {"hotkeyTogglesHandsFreeOff", {H, w(3), H}, 1, 1, Mode::none},
        {"hotkeyStopsPushToTalk", {D, w(0.5), H}, 1, 1, Mode::none},
        {"releaseAfterHotkeyStoppedPushToTalkDoesNothing", {D, w(0.5), H, U}, 1, 1, Mode::none},
        {"hotkeyEndedHandsFreeDuringAHoldThatIsNoTap", {H, D, H, w(0.35), U, w(0.1), D, w(0.1), U}, 1, 1, Mode::none},
        {"fnUpStopsHotkeyHandsFree", {H, w(1), D, w(0.1), U}, 1, 1, Mode::none},
    };
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        play(rig, c.steps);
        EXPECT_EQ(rig.starts, c.starts);
        EXPECT_EQ(rig.stops, c.stops);
        EXPECT_EQ(rig.listener.recordingMode(), c.mode);
    }
}

TEST(HotkeyListener, gestureLogLines)
{
    struct LogCase
    {
        const char* name;
        std::vector<Step> steps;
        QStringList lines;
    };
    const LogCase cases[] = {
        {"pushToTalk",
         {D, w(0.3), w(0.4), U},
         {"🎙️ [Hotkey] Push-to-talk started (held Fn)",
          "🎙️ [Hotkey] Push-to-talk stopped (released Fn after 0.7s)"}},
        {"pushToTalkHeldTimeRoundsLikePrintf",
         {D, w(1.25), U},
         {"🎙️ [Hotkey] Push-to-talk started (held Fn)",
          "🎙️ [Hotkey] Push-to-talk stopped (released Fn after 1.2s)"}},
        {"doubleTapAndStop",
         {D, w(0.1), U, w(0.2), D, w(0.1), U, D, w(0.1), U},
         {"🎙️ [Hotkey] Double-tap Fn → hands-free recording started",
          "🎙️ [Hotkey] Fn pressed — will stop hands-free on release",
          "🎙️ [Hotkey] Hands-free stopped (tapped Fn)"}},
        {"toggleLogsNothing", {H, H}, {}},
        {"tapLogsNothing", {D, w(0.1), U}, {}},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        LogCapture log;
        play(rig, c.steps);
        EXPECT_EQ(log.lines(), c.lines);
    }
}

TEST(HotkeyListener, handsFreeEndedElsewhereCostsOneGesture)
{
    // Stopped from the floating bar: the listener is not told and stays hands-free.
    Rig rig;
    play(rig, {D, w(0.1), U, w(0.2), D, w(0.1), U});
    ASSERT_EQ(rig.listener.recordingMode(), Mode::handsFree);
    play(rig, {w(5), D, w(1)});
    EXPECT_EQ(rig.starts, 1) << "the hold arms nothing";
    rig.fnUp();
    EXPECT_EQ(rig.stops, 1) << "the release only clears the mode, with a stop the state machine ignores";
    EXPECT_EQ(rig.listener.recordingMode(), Mode::none);
    play(rig, {w(1), D, w(0.3)});
    EXPECT_EQ(rig.starts, 2);
    EXPECT_EQ(rig.listener.recordingMode(), Mode::pushToTalk);
}

TEST(HotkeyListener, releaseCancelsThePendingPushToTalk)
{
    Rig rig;
    rig.fnDown();
    EXPECT_EQ(rig.clock.pendingCount(), 1);
    rig.wait(0.2);
    rig.fnUp();
    EXPECT_EQ(rig.clock.pendingCount(), 0);
    rig.wait(1);
    EXPECT_EQ(rig.starts, 0);
}

TEST(HotkeyListener, aNewPressReplacesThePendingItem)
{
    Rig rig;
    rig.listener.handleFnDown();
    rig.wait(0.2);
    rig.listener.handleFnDown(); // a press seen twice (no release in between)
    EXPECT_EQ(rig.clock.pendingCount(), 1);
    rig.wait(0.2);
    EXPECT_EQ(rig.starts, 0) << "the first item was cancelled";
    rig.wait(0.1);
    EXPECT_EQ(rig.starts, 1);
}

TEST(HotkeyListener, fnWithAModifierIsNoGesture)
{
    Rig rig;
    EXPECT_EQ(rig.tap.flags(KeyEventTap::fnFlag | KeyEventTap::controlFlag), KeyEventTap::Verdict::pass);
    spinOnce();
    rig.wait(1);
    EXPECT_FALSE(rig.listener.fnIsDown());
    EXPECT_EQ(rig.starts, 0);
}

// Retried every second while a window is open: each failure is logged once per change.
TEST(HotkeyListener, fnListeningNeedsPermissionAndRetries)
{
    LogCapture log;
    FakePermissions permissions;
    permissions.trusted = false;
    FakeKeyEventTap tap;
    FakeGlobalHotkey hotkey;
    FakeClock clock;
    HotkeyListener listener({permissions, tap, hotkey, clock});
    listener.startFnKeyListening();
    listener.startFnKeyListening();
    EXPECT_EQ(tap.startCalls, 0);
    EXPECT_FALSE(listener.isUsingFnHotkey());
    permissions.trusted = true;
    tap.startSucceeds = false;
    listener.startFnKeyListening();
    listener.startFnKeyListening();
    EXPECT_FALSE(listener.isUsingFnHotkey());
    tap.startSucceeds = true;
    listener.startFnKeyListening();
    listener.startFnKeyListening(); // already running: nothing
    EXPECT_TRUE(listener.isUsingFnHotkey());
    EXPECT_EQ(tap.startCalls, 3);
    const QString noPermission = "🎙️ [Hotkey] No Accessibility permission yet — Fn key unavailable";
    EXPECT_EQ(log.lines(),
              (QStringList{noPermission, "🎙️ [FnKey] Failed to create event tap",
                           "🎙️ [Hotkey] Failed to create Fn key event tap",
                           "🎙️ [FnKey] Event tap active — bare Fn suppression enabled",
                           "🎙️ [Hotkey] Fn key event tap active (in-process)"}));
}

TEST(HotkeyListener, fallbackHotkeyIsRegisteredOnce)
{
    LogCapture log;
    Rig rig; // registers
    rig.listener.registerFallbackHotkey();
    EXPECT_EQ(rig.hotkey.grabCalls, 1);
    EXPECT_TRUE(rig.listener.hasFallbackHotkey());
    EXPECT_TRUE(log.contains("🎙️ [Hotkey] Fallback hotkey registered: Ctrl+Shift+A (toggle)"));
    rig.pressHotkey();
    EXPECT_EQ(rig.starts, 1);
}

TEST(HotkeyListener, refusedHotkeyLogsTheStatusAndHasNoHandler)
{
    LogCapture log;
    FakePermissions permissions;
    FakeKeyEventTap tap;
    FakeGlobalHotkey hotkey;
    hotkey.grabStatus = 10;
    FakeClock clock;
    HotkeyListener listener({permissions, tap, hotkey, clock});
    int starts = 0;
    listener.onStartRecording = [&] { ++starts; };
    listener.registerFallbackHotkey();
    EXPECT_EQ(log.lines(), QStringList{"🎙️ [Hotkey] Failed to register Carbon hotkey: 10"});
    EXPECT_FALSE(listener.hasFallbackHotkey());
    emit hotkey.triggered(); // even if the key fired, nothing listens
    spinOnce();
    EXPECT_EQ(starts, 0);
    hotkey.grabStatus = 0;
    listener.registerFallbackHotkey(); // a later call tries again
    EXPECT_TRUE(listener.hasFallbackHotkey());
}

TEST(HotkeyListener, stopReleasesEverything)
{
    Rig rig;
    rig.fnDown();
    rig.hotkey.press(); // queued toggle still pending
    rig.listener.stop();
    spinOnce();
    rig.wait(1);
    EXPECT_EQ(rig.starts, 0);
    EXPECT_FALSE(rig.listener.isUsingFnHotkey());
    EXPECT_FALSE(rig.listener.hasFallbackHotkey());
    EXPECT_EQ(rig.tap.stopCalls, 1);
    EXPECT_FALSE(rig.tap.running);
    EXPECT_EQ(rig.hotkey.releaseCalls, 1);
    EXPECT_EQ(rig.clock.pendingCount(), 0);
    rig.listener.stop(); // twice is harmless
    EXPECT_EQ(rig.hotkey.releaseCalls, 1);
    rig.listener.startFnKeyListening(); // and listening can start again
    EXPECT_TRUE(rig.listener.isUsingFnHotkey());
}

TEST(HotkeyListener, lostTapStopsPushToTalkAndCanBeRestarted)
{
    Rig rig;
    play(rig, {D, w(0.5)});
    ASSERT_EQ(rig.listener.recordingMode(), Mode::pushToTalk);
    LogCapture log;
    rig.tap.end();
    spinOnce();
    spinOnce();
    EXPECT_EQ(rig.stops, 1);
    EXPECT_FALSE(rig.listener.isUsingFnHotkey());
    EXPECT_TRUE(log.contains("🎙️ [Hotkey] Fn key event tap lost — Fn key unavailable"));
    rig.listener.startFnKeyListening();
    EXPECT_TRUE(rig.listener.isUsingFnHotkey());
    EXPECT_EQ(rig.tap.startCalls, 2);
}

TEST(HotkeyListener, lostHotkeyCanBeRegisteredAgain)
{
    Rig rig;
    LogCapture log;
    rig.hotkey.lose();
    spinOnce();
    EXPECT_FALSE(rig.listener.hasFallbackHotkey());
    EXPECT_TRUE(log.contains("🎙️ [Hotkey] Fallback hotkey lost — Ctrl+Shift+A unavailable"));
    rig.listener.registerFallbackHotkey();
    EXPECT_EQ(rig.hotkey.grabCalls, 2);
}
