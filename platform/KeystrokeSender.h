#pragma once

// Synthesises key strokes for the window that has the keyboard focus. Main thread only.
class KeystrokeSender
{
public:
    virtual ~KeystrokeSender() = default;

    // Sends the paste shortcut (Ctrl+V) after releasing every modifier key still held down, since a
    // held Shift or Super turns it into another shortcut. Returns false when the key events cannot be
    // made (no display, no XTest, no V key in the layout); nothing is sent then.
    virtual bool sendPaste() = 0;
};
