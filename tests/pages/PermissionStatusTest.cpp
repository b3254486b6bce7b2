#include "pages/PermissionStatus.h"

#include "engine/Log.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PermissionFakes.h"

#include <gtest/gtest.h>

TEST(PermissionStatus, startsFromTheChecksAndOnlyReadsTheFnListener)
{
    PermissionFakes rig;
    rig.permissions.trusted = true;
    rig.microphone.current = MicrophoneAccess::Status::authorized;
    PermissionStatus status(rig.status());
    EXPECT_TRUE(status.keyboardAccess().inputDevicesReadable);
    EXPECT_EQ(status.keyboardAccess().tap, KeyboardAccess::Tap::none);
    EXPECT_TRUE(status.hasMicrophone());
    EXPECT_FALSE(status.keys().keyboardAccessDone);
    EXPECT_FALSE(rig.listener.isUsingFnHotkey()) << "building the page starts nothing";
}

TEST(PermissionStatus, onlyAnAuthorizedMicrophoneCounts)
{
    PermissionFakes rig;
    for (const auto microphone : {MicrophoneAccess::Status::notDetermined, MicrophoneAccess::Status::denied}) {
        rig.microphone.current = microphone;
        PermissionStatus status(rig.status());
        EXPECT_FALSE(status.hasMicrophone());
        status.refresh();
        EXPECT_FALSE(status.hasMicrophone());
    }
}

TEST(PermissionStatus, grantingAccessStartsTheFnListenerOnTheSameRefreshAndTheLogSaysEachFailureOnce)
{
    LogCapture log;
    PermissionFakes rig;
    rig.permissions.trusted = false;
    PermissionStatus status(rig.status());
    for (int second = 0; second < 30; ++second)
        status.refresh();
    EXPECT_FALSE(status.keys().keyboardAccessDone);
    EXPECT_EQ(log.lines().count("🎙️ [Hotkey] No Accessibility permission yet — Fn key unavailable"), 1)
        << "once per change, not once per poll";

    rig.permissions.trusted = true;
    rig.tap.startSucceeds = false;
    status.refresh();
    status.refresh();
    EXPECT_EQ(log.lines().count("🎙️ [Hotkey] Failed to create Fn key event tap"), 1);

    rig.tap.startSucceeds = true;
    status.refresh();
    EXPECT_TRUE(status.keys().keyboardAccessDone);
    EXPECT_EQ(status.keyboardAccess().tap, KeyboardAccess::Tap::inputDevices);
    EXPECT_TRUE(rig.listener.isUsingFnHotkey());

    const int starts = rig.tap.startCalls;
    status.refresh();
    EXPECT_TRUE(status.keys().keyboardAccessDone);
    EXPECT_EQ(rig.tap.startCalls, starts) << "a running listener is not restarted";

    rig.tap.end();
    spinOnce();
    rig.permissions.trusted = false;
    status.refresh();
    EXPECT_EQ(log.lines().count("🎙️ [Hotkey] No Accessibility permission yet — Fn key unavailable"), 2)
        << "said again once it failed again after a success";
}

TEST(PermissionStatus, aTapThatCannotStartKeepsTheKeyRowsOpenAndIsRetried)
{
    PermissionFakes rig;
    rig.tap.startSucceeds = false;
    PermissionStatus status(rig.status());
    status.refresh();
    EXPECT_FALSE(status.keys().keyboardAccessDone);
    rig.tap.startSucceeds = true;
    status.refresh();
    EXPECT_TRUE(status.keys().keyboardAccessDone);
}
