#pragma once

#include "platform/KeyboardAccess.h"
#include "platform/MicrophoneAccess.h"

class HotkeyListener;
class KeyEventTap;
class Permissions;
class Settings;

// The three things dictation needs, read from the desktop in one place so that every surface (the
// launch check, onboarding, the popover, the Settings page, the hints) shows the same. Main thread.
class PermissionStatus
{
public:
    struct Collaborators
    {
        const Permissions& inputDevices; // the "input" group
        MicrophoneAccess& microphone;
        HotkeyListener& hotkeyListener;
        const KeyEventTap& keyEventTap; // the tap the listener runs
        const Settings& settings; // the trigger key, and whether Ctrl+Shift+A was chosen
    };

    // Checks at once; the Fn key listener is only read, not retried.
    explicit PermissionStatus(Collaborators with);

    const KeyboardAccess& keyboardAccess() const { return m_access; }
    const KeySetup& keys() const { return m_keys; }
    MicrophoneAccess::Status microphone() const { return m_microphone; }
    bool hasMicrophone() const { return m_microphone == MicrophoneAccess::Status::authorized; }

    // Checks again, and retries the Fn key listener while it is not running.
    void refresh();

    // Starts `listener`'s Fn key listening unless it runs already; whether it runs now.
    static bool startFnHotkeyIfNeeded(HotkeyListener& listener);

private:
    void read();

    Collaborators m_with;
    KeyboardAccess m_access;
    KeySetup m_keys;
    MicrophoneAccess::Status m_microphone = MicrophoneAccess::Status::notDetermined;
};
