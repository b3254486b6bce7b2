#pragma once

#include "platform/KeystrokeSender.h"

#include <QByteArray>
#include <QTimer>

#include <bitset>
#include <optional>
#include <vector>

struct _XDisplay;

// Key strokes through the XTest extension on a connection of its own to the X server. A key is taken
// from the active group of the keyboard layout when it is there; else from another group, which is
// locked for the stroke and the user's group locked back right after it; else (V on a Russian layout)
// from a spare key code that is bound to it for the stroke. Applications look a key event's code up in
// the key map only after the event reaches them, so that binding is undone `spareKeyHoldMs` later, or
// when this object is destroyed. Main thread only; the event loop must run for the undoing.
class XTestKeystrokeSender final : public KeystrokeSender
{
public:
    static constexpr int spareKeyHoldMs = 300;
    // How long a stroke waits for keys other than modifiers to be let go (blocking the thread).
    static constexpr int heldKeyWaitMs = 1000;

    // `displayName` empty: $DISPLAY. Without a server or XTest every send fails.
    explicit XTestKeystrokeSender(const QByteArray& displayName = {});
    ~XTestKeystrokeSender() override;
    XTestKeystrokeSender(const XTestKeystrokeSender&) = delete;
    XTestKeystrokeSender& operator=(const XTestKeystrokeSender&) = delete;

    bool sendPaste(Shortcut shortcut) override;

private:
    // A key code, and the group of the layout to lock while it is pressed (none: the active one).
    struct Key
    {
        unsigned char code = 0;
        std::optional<int> group;
    };

    // The key codes down now: the modifiers apart from the other keys.
    struct HeldKeys
    {
        std::vector<unsigned char> modifiers;
        std::bitset<256> other;
    };

    std::optional<Key> findKey(unsigned long keysym) const;
    std::optional<Key> bindSpareKeyToV();
    void unbindSpareKey();
    void followKeyboardMapping();
    HeldKeys heldKeys() const;
    void waitForHeldKeys() const;
    void releaseHeldModifiers();

    _XDisplay* m_display = nullptr;
    unsigned char m_spareKey = 0; // the code bound to V until m_unbindSpareKey fires; 0 while none is
    QTimer m_unbindSpareKey;
};
