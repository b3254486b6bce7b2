#pragma once

#include "engine/HotkeyListener.h"
#include "pages/PermissionStatus.h"
#include "shell/OnboardingSteps.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeGlobalHotkey.h"
#include "tests/support/FakeKeyEventTap.h"
#include "tests/support/FakeMicrophoneAccess.h"
#include "tests/support/FakePermissions.h"
#include "tests/support/TestSettings.h"

// What the onboarding steps and the Settings page check, faked, with a real hotkey listener on the fake
// key tap.
struct PermissionFakes
{
    FakePermissions permissions;
    FakeMicrophoneAccess microphone;
    FakeKeyEventTap tap;
    FakeGlobalHotkey hotkey;
    FakeClock clock;
    TestSettings store; // the trigger key ("vumoFnKey"), and whether Ctrl+Shift+A was chosen
    HotkeyListener listener{{permissions, tap, hotkey, clock}};

    OnboardingSteps::Collaborators steps() { return {permissions, listener, tap, microphone, clock, store.settings}; }
    PermissionStatus::Collaborators status() { return {permissions, microphone, listener, tap, store.settings}; }
    // The key tap runs, on keyboards that report the Fn key or not.
    void startKeyTap(bool keyboardHasFn = true)
    {
        tap.keyboardHasFn = keyboardHasFn;
        listener.startFnKeyListening();
    }
};
