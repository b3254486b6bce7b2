#include "platform/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>

namespace {

int firstError = Success;

int handle(Display*, XErrorEvent* event)
{
    if (firstError == Success)
        firstError = event->error_code;
    return 0;
}

} // namespace

X11ErrorTrap::X11ErrorTrap(Display* display)
    : m_display(display)
{
    XSync(m_display, False); // errors of earlier requests are not ours
    firstError = Success;
    m_previous = reinterpret_cast<AnyHandler>(XSetErrorHandler(&handle));
}

X11ErrorTrap::~X11ErrorTrap()
{
    XSync(m_display, False);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_previous));
}

int X11ErrorTrap::error()
{
    XSync(m_display, False);
    return firstError;
}
