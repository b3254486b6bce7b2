#pragma once

#include "engine/HotkeyListener.h"
#include "pages/PermissionStatus.h"
#include "tests/engine/RecordingManagerTestRig.h"
#include "tests/support/FakeAudioInput.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeGlobalHotkey.h"
#include "tests/support/FakeKeyEventTap.h"
#include "tests/support/FakeMicrophoneAccess.h"
#include "tests/support/FakePermissions.h"

// What the shell drives: the real state machine on a fed microphone, and the real hotkey listener on
// fake keys (input-device access granted unless the test says otherwise).
struct ShellRig
{
    FakeAudioInput input;
    FakeClock clock;
    RecordingRig rig{input, clock};
    FakePermissions permissions;
    FakeKeyEventTap tap;
    FakeGlobalHotkey hotkey;
    HotkeyListener listener{{permissions, tap, hotkey, clock}};
    FakeMicrophoneAccess microphone;

    PermissionStatus::Collaborators status() { return {permissions, microphone, listener, tap, rig.settings}; }
};
