#include "platform/x11/X11ErrorTrap.h"

int X11ErrorTrap::s_firstError = Success;

X11ErrorTrap::X11ErrorTrap(Display* display)
    : m_display(display)
{
    XSync(m_display, False); // errors of earlier requests are not ours
    s_firstError = Success;
    m_previous = XSetErrorHandler(&X11ErrorTrap::handle);
}

X11ErrorTrap::~X11ErrorTrap()
{
    XSync(m_display, False);
    XSetErrorHandler(m_previous);
}

int X11ErrorTrap::error()
{
    XSync(m_display, False);
    return s_firstError;
}

int X11ErrorTrap::handle(Display*, XErrorEvent* event)
{
    if (s_firstError == Success)
        s_firstError = event->error_code;
    return 0;
}
