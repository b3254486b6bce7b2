#include "platform/x11/X11KeyEventTap.h"

#include "platform/x11/X11Connection.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

namespace {

constexpr int evdevToX11Offset = 8;
constexpr int highestX11Keycode = 255;

struct ModifierKeysym
{
    KeySym keysym;
    quint64 flag;
};

constexpr ModifierKeysym modifierKeysyms[] = {
    {XK_Shift_L, KeyEventTap::shiftFlag},     {XK_Shift_R, KeyEventTap::shiftFlag},
    {XK_Control_L, KeyEventTap::controlFlag}, {XK_Control_R, KeyEventTap::controlFlag},
    {XK_Alt_L, KeyEventTap::optionFlag},      {XK_Alt_R, KeyEventTap::optionFlag},
    {XK_Meta_L, KeyEventTap::optionFlag},     {XK_Meta_R, KeyEventTap::optionFlag},
    {XK_Super_L, KeyEventTap::commandFlag},   {XK_Super_R, KeyEventTap::commandFlag},
};

} // namespace

X11KeyEventTap::X11KeyEventTap(QString displayName, int fnKeyCode)
    : m_displayName(std::move(displayName))
    , m_fnKeyCode(fnKeyCode)
{ }

X11KeyEventTap::~X11KeyEventTap()
{
    stop();
}

bool X11KeyEventTap::canDeliver(int fnKeyCode)
{
    return fnKeyCode + evdevToX11Offset <= highestX11Keycode;
}

bool X11KeyEventTap::start(Handlers handlers)
{
    stop();
    if (!canDeliver(m_fnKeyCode)) {
        qWarning("X11 key tap: evdev key %d has no X11 key code; choose another key as Fn (vumoFnKey)", m_fnKeyCode);
        return false;
    }
    m_connection = std::make_unique<X11Connection>();
    if (!m_connection->open(m_displayName)) {
        m_connection.reset();
        return false;
    }
    if (!m_connection->selectRawEvents({XI_RawKeyPress, XI_RawKeyRelease})) {
        m_connection.reset();
        return false;
    }
    mapModifierKeys();
    m_handlers = std::move(handlers);
    m_connection->onEvent = [this](XEvent& e) { handleEvent(e); };
    m_connection->onLost = [this] { lost(); };
    return true;
}

void X11KeyEventTap::stop()
{
    m_connection.reset();
    m_handlers = {};
    m_held.clear();
    m_flags = 0;
    m_reportsFnKey = false;
}

void X11KeyEventTap::mapModifierKeys()
{
    Display* display = m_connection->display();
    m_flagOfKeycode.clear();
    int minKeycode = 0;
    int maxKeycode = 0;
    XDisplayKeycodes(display, &minKeycode, &maxKeycode);
    for (int keycode = minKeycode; keycode <= maxKeycode; ++keycode) {
        const KeySym keysym = XkbKeycodeToKeysym(display, KeyCode(keycode), 0, 0);
        for (const ModifierKeysym& modifier : modifierKeysyms)
            if (keysym == modifier.keysym)
                m_flagOfKeycode[keycode] |= modifier.flag;
    }
    const int fnKeycode = m_fnKeyCode + evdevToX11Offset;
    m_flagOfKeycode[fnKeycode] = KeyEventTap::fnFlag; // the chosen key acts as Fn only
    m_reportsFnKey = fnKeycode >= minKeycode && fnKeycode <= maxKeycode;
}

void X11KeyEventTap::handleEvent(XEvent& event)
{
    const std::optional<X11Connection::RawEvent> raw = m_connection->rawEvent(event);
    if (!raw || !m_flagOfKeycode.contains(raw->detail))
        return;
    if (raw->type == XI_RawKeyPress)
        m_held.insert(raw->detail);
    else
        m_held.remove(raw->detail);
    quint64 flags = 0;
    for (int held : std::as_const(m_held))
        flags |= m_flagOfKeycode.value(held);
    if (flags == m_flags)
        return;
    m_flags = flags;
    if (m_handlers.onEvent)
        m_handlers.onEvent(EventType::flagsChanged, flags); // nothing is grabbed: the verdict is ours alone
}

void X11KeyEventTap::lost()
{
    const Handlers handlers = m_handlers;
    m_held.clear();
    m_flags = 0;
    m_reportsFnKey = false;
    m_handlers = {};
    if (handlers.onEnded)
        handlers.onEnded(); // m_connection closed itself; stop() drops it later
}
