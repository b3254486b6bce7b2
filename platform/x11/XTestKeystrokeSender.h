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
// locked for the stroke and the user's group locked back right after it. Where no group has V (a
// Russian layout alone), the key at V's place on a US keyboard (<AB04>) is given V in a group after its
// own for the stroke: Chromium reads Ctrl+V from that place alone, GTK and Qt from a key that gives V
// in the group of the event. Applications look a key event's code up in the key map only after
// the event reaches them, so that group is taken away `addedGroupHoldMs` later, or when this object is
// destroyed. Main thread only; the event loop must run for the taking away.
class XTestKeystrokeSender final : public KeystrokeSender
{
public:
    static constexpr int addedGroupHoldMs = 300;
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

        bool operator==(const Key&) const = default;
    };

    // The key codes down now: the modifiers apart from the other keys.
    struct HeldKeys
    {
        std::vector<unsigned char> modifiers;
        std::bitset<256> other;
    };

    std::optional<Key> findKey(unsigned long keysym) const;
    std::optional<Key> addGroupWithV();
    void removeAddedGroup();
    void followKeyboardMapping();
    HeldKeys heldKeys() const;
    void waitForHeldKeys() const;
    void releaseHeldModifiers();

    _XDisplay* m_display = nullptr;
    std::optional<Key> m_addedGroup; // the key and group given V until m_removeAddedGroup fires
    QTimer m_removeAddedGroup;
};
