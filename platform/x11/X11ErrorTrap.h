#pragma once

#include <X11/Xlib.h>

// Collects the X errors of the requests made while it lives, instead of Xlib's default handler ending
// the process. Main thread only; not nestable.
class X11ErrorTrap
{
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server to answer every request so far; the first error code, or 0 (Success).
    int error();

private:
    static int handle(Display* display, XErrorEvent* event);

    Display* m_display;
    XErrorHandler m_previous;
    static int s_firstError;
};
