#include "platform/x11/X11GlobalHotkey.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ErrorTrap.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <vector>

namespace {

constexpr unsigned int hotkeyModifiers = ControlMask | ShiftMask;
constexpr int cannotOpenDisplay = BadImplementation; // no X server to grab on

// The modifier bit that Num Lock sets (usually Mod2).
unsigned int numLockMask(Display* display)
{
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    unsigned int mask = 0;
    for (int modifier = 0; map && numLock && modifier < 8; ++modifier)
        for (int k = 0; k < map->max_keypermod; ++k)
            if (map->modifiermap[modifier * map->max_keypermod + k] == numLock)
                mask = 1u << modifier;
    if (map)
        XFreeModifiermap(map);
    return mask ? mask : Mod2Mask;
}

std::vector<unsigned int> lockVariants(Display* display)
{
    const unsigned int numLock = numLockMask(display);
    return {0, LockMask, numLock, LockMask | numLock};
}

} // namespace

X11GlobalHotkey::X11GlobalHotkey(QString displayName, QObject* parent)
    : GlobalHotkey(parent)
    , m_displayName(std::move(displayName))
{ }

X11GlobalHotkey::~X11GlobalHotkey()
{
    release();
}

int X11GlobalHotkey::grab()
{
    release();
    m_connection = std::make_unique<X11Connection>();
    if (!m_connection->open(m_displayName)) {
        m_connection.reset();
        return cannotOpenDisplay;
    }
    Display* display = m_connection->display();
    const Window root = DefaultRootWindow(display);
    m_keycode = XKeysymToKeycode(display, XK_a);
    int error = BadValue;
    if (m_keycode != 0) {
        X11ErrorTrap trap(display);
        for (unsigned int variant : lockVariants(display))
            XGrabKey(display, m_keycode, hotkeyModifiers | variant, root, False, GrabModeAsync, GrabModeAsync);
        error = trap.error();
    }
    if (error != Success) {
        m_connection.reset(); // closing the connection drops the variants that did succeed
        return error;
    }
    // Held keys repeat as presses only, so one press is one trigger.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    XFlush(display);
    m_connection->onEvent = [this](XEvent& event) { handleEvent(event); };
    m_connection->onLost = [this] {
        m_keyDown = false;
        emit lost();
    };
    return Success;
}

void X11GlobalHotkey::release()
{
    if (m_connection && m_connection->display())
        ungrabAll();
    m_connection.reset();
    m_keyDown = false;
}

void X11GlobalHotkey::ungrabAll()
{
    Display* display = m_connection->display();
    const Window root = DefaultRootWindow(display);
    for (unsigned int variant : lockVariants(display))
        XUngrabKey(display, m_keycode, hotkeyModifiers | variant, root);
    XSync(display, False);
}

void X11GlobalHotkey::handleEvent(XEvent& event)
{
    if (event.type == KeyPress && int(event.xkey.keycode) == m_keycode) {
        if (!m_keyDown)
            emit triggered();
        m_keyDown = true;
    } else if (event.type == KeyRelease && int(event.xkey.keycode) == m_keycode) {
        m_keyDown = false;
    }
}
