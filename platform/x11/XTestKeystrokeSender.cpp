#include "platform/x11/XTestKeystrokeSender.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

XTestKeystrokeSender::XTestKeystrokeSender(const QByteArray& displayName)
{
    m_display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    int event = 0, error = 0, major = 0, minor = 0;
    if (m_display && !XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
}

XTestKeystrokeSender::~XTestKeystrokeSender()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool XTestKeystrokeSender::sendPaste()
{
    if (!m_display)
        return false;
    followKeyboardMapping();
    // By keysym, so that the stroke is V in whatever layout is active, not a fixed key position.
    KeyCode v = XKeysymToKeycode(m_display, XK_v);
    if (v == 0)
        v = XKeysymToKeycode(m_display, XK_V);
    const KeyCode control = XKeysymToKeycode(m_display, XK_Control_L);
    if (v == 0 || control == 0)
        return false;

    releaseHeldModifiers();
    XTestFakeKeyEvent(m_display, control, True, CurrentTime);
    XTestFakeKeyEvent(m_display, v, True, CurrentTime);
    XTestFakeKeyEvent(m_display, v, False, CurrentTime);
    XTestFakeKeyEvent(m_display, control, False, CurrentTime);
    XFlush(m_display);
    return true;
}

// Nothing else reads this connection, so the layout changes it was told about are still queued here.
void XTestKeystrokeSender::followKeyboardMapping()
{
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == MappingNotify)
            XRefreshKeyboardMapping(&event.xmapping);
    }
}

void XTestKeystrokeSender::releaseHeldModifiers()
{
    char pressed[32] = {};
    XQueryKeymap(m_display, pressed);
    XModifierKeymap* modifiers = XGetModifierMapping(m_display);
    if (!modifiers)
        return;
    for (int i = 0; i < 8 * modifiers->max_keypermod; ++i) {
        const KeyCode key = modifiers->modifiermap[i];
        if (key != 0 && (pressed[key / 8] & (1 << (key % 8))))
            XTestFakeKeyEvent(m_display, key, False, CurrentTime);
    }
    XFreeModifiermap(modifiers);
}
