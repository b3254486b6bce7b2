#pragma once

// Synthesises key strokes for the window that has the keyboard focus. Main thread only.
class KeystrokeSender
{
public:
    // The key strokes that make applications paste: Ctrl+V pastes the clipboard almost everywhere,
    // terminals paste it on Ctrl+Shift+V, and xterm-like terminals paste the primary selection on
    // Shift+Insert.
    enum class Shortcut { controlV, controlShiftV, shiftInsert };

    virtual ~KeystrokeSender() = default;

    // Sends `shortcut` after releasing every modifier key still held down, since a held Shift or Super
    // turns it into another shortcut, and once any other key held down is let go (for a while at most),
    // since the grab of a hotkey still held takes the key events. The keys are found by what they mean
    // in the user's keyboard layout, whichever group of it is active. Returns false when the key events
    // cannot be made (no display, no XTest, no key for them); nothing is sent then.
    virtual bool sendPaste(Shortcut shortcut) = 0;
};
