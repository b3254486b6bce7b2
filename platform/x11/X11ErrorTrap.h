#pragma once

// Xlib's types by name only: Xlib.h itself would hand its macros (None, Status, Bool) to every includer.
struct _XDisplay;
typedef struct _XDisplay Display;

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
    using AnyHandler = void (*)(); // the handler Xlib had before, kept without naming Xlib's types

    Display* m_display;
    AnyHandler m_previous;
};
