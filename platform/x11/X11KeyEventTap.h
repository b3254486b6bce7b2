#pragma once

#include "platform/KeyEventTap.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>

class X11Connection;
union _XEvent;

// Modifier changes from XInput2 raw key events on the root window, which every client may read
// without grabbing anything. X11 key codes stop at 255, so KEY_FN itself never arrives here: the
// key that acts as Fn must be one the keyboard reports to the X server (some send XF86WakeUp).
class X11KeyEventTap final : public KeyEventTap
{
public:
    // `fnKeyCode`: the evdev code of the key that acts as Fn (X key code = evdev code + 8).
    X11KeyEventTap(QString displayName, int fnKeyCode);
    ~X11KeyEventTap() override;

    // Whether an X server can deliver the key of evdev code `fnKeyCode` at all (KEY_FN it cannot).
    static bool canDeliver(int fnKeyCode);

    // False without an X server with XInput 2, or when the Fn key cannot reach X11 at all.
    bool start(Handlers handlers) override;
    void enable() override { }
    void stop() override;
    // While running, when the chosen key has a key code on this server: X11 does not say which keys a
    // keyboard really has.
    bool reportsFnKey() const override { return m_reportsFnKey; }

private:
    void mapModifierKeys();
    void handleEvent(_XEvent& event);
    void lost();

    QString m_displayName;
    int m_fnKeyCode;
    Handlers m_handlers;
    std::unique_ptr<X11Connection> m_connection;
    QHash<int, quint64> m_flagOfKeycode;
    QSet<int> m_held;
    quint64 m_flags = 0;
    bool m_reportsFnKey = false;
};
