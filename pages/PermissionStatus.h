#pragma once

class HotkeyListener;
class MicrophoneAccess;
class Permissions;

// The three things dictation needs, as the Settings page shows them, and its refresh. Main thread.
class PermissionStatus
{
public:
    struct Collaborators
    {
        Permissions& permissions; // input-device access: what "Accessibility" means here
        MicrophoneAccess& microphone;
        HotkeyListener& hotkeyListener;
    };

    // Checks at once; the Fn key listener is only read, not retried.
    explicit PermissionStatus(Collaborators with);

    bool hasAccessibility() const { return m_hasAccessibility; }
    bool hasMicrophone() const { return m_hasMicrophone; }
    bool hasFnHotkey() const { return m_hasFnHotkey; }

    // Checks again, and retries the Fn key listener while it is not running.
    void refresh();

    // Starts `listener`'s Fn key listening unless it runs already; whether it runs now.
    static bool startFnHotkeyIfNeeded(HotkeyListener& listener);

private:
    Collaborators m_with;
    bool m_hasAccessibility = false;
    bool m_hasMicrophone = false;
    bool m_hasFnHotkey = false;
};
