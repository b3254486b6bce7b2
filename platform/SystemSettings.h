#pragma once

#include <QString>

#include <optional>

// Where the Settings page sends the user to fix what dictation needs. Linux has no privacy panes: the
// microphone's place is the desktop's sound settings where one is known, and input-device access (what
// "Accessibility" means here) has no settings panel at all. Main thread.
class SystemSettings
{
public:
    // What to tell the user where no settings can be opened.
    struct Guidance
    {
        QString text;
        QString command; // a command from `text` the user may copy into a terminal; empty when none
    };

    virtual ~SystemSettings() = default;

    // Starts the desktop's sound settings and returns at once (nullopt); the guidance to show instead
    // when none is known here or it did not start.
    virtual std::optional<Guidance> openMicrophoneSettings() = 0;
    // The guidance for granting input-device access; nullopt only where a settings panel opened.
    virtual std::optional<Guidance> openAccessibilitySettings() = 0;
};
