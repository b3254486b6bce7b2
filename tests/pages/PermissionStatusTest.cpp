#include "pages/PermissionStatus.h"

#include "engine/Log.h"
#include "tests/support/PermissionFakes.h"

#include <gtest/gtest.h>

TEST(PermissionStatus, startsFromTheChecksAndOnlyReadsTheFnListener)
{
    PermissionFakes rig;
    rig.permissions.trusted = true;
    rig.microphone.current = MicrophoneAccess::Status::authorized;
    PermissionStatus status(rig.status());
    EXPECT_TRUE(status.hasAccessibility());
    EXPECT_TRUE(status.hasMicrophone());
    EXPECT_FALSE(status.hasFnHotkey());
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

TEST(PermissionStatus, grantingAccessibilityStartsTheFnListenerOnTheSameRefresh)
{
    LogCapture log;
    PermissionFakes rig;
    rig.permissions.trusted = false;
    PermissionStatus status(rig.status());
    status.refresh();
    status.refresh();
    EXPECT_FALSE(status.hasAccessibility());
    EXPECT_FALSE(status.hasFnHotkey());
    EXPECT_EQ(log.lines().count("🎙️ [Hotkey] No Accessibility permission yet — Fn key unavailable"), 2);

    rig.permissions.trusted = true;
    status.refresh();
    EXPECT_TRUE(status.hasAccessibility());
    EXPECT_TRUE(status.hasFnHotkey());
    EXPECT_TRUE(rig.listener.isUsingFnHotkey());

    const int starts = rig.tap.startCalls;
    status.refresh();
    EXPECT_TRUE(status.hasFnHotkey());
    EXPECT_EQ(rig.tap.startCalls, starts) << "a running listener is not restarted";
}

TEST(PermissionStatus, aTapThatCannotStartKeepsTheFnRowOpenAndIsRetried)
{
    PermissionFakes rig;
    rig.tap.startSucceeds = false;
    PermissionStatus status(rig.status());
    status.refresh();
    EXPECT_TRUE(status.hasAccessibility());
    EXPECT_FALSE(status.hasFnHotkey());
    rig.tap.startSucceeds = true;
    status.refresh();
    EXPECT_TRUE(status.hasFnHotkey());
}
