#include "platform/x11/X11Workspace.h"

#include "platform/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

// One property of `window` as bytes; nullopt when absent, of another type, or the window is gone.
std::optional<QByteArray> property(Display* display, Window window, const char* name, Atom type, int format)
{
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None)
        return std::nullopt;
    X11ErrorTrap trap(display); // the window may close between the two requests
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, atom, 0, 1024, False, type, &actualType, &actualFormat,
                                          &items, &remaining, &data);
    std::optional<QByteArray> result;
    if (status == Success && trap.error() == Success && data && actualType == type && actualFormat == format) {
        const int unit = format == 32 ? int(sizeof(long)) : format / 8;
        result = QByteArray(reinterpret_cast<const char*>(data), int(items) * unit);
    }
    if (data)
        XFree(data);
    return result;
}

} // namespace

X11Workspace::X11Workspace(const QByteArray& displayName)
{
    m_connection.open(QString::fromLocal8Bit(displayName));
}

std::optional<QString> X11Workspace::frontmostApplicationName() const
{
    const std::optional<unsigned long> window = activeWindow();
    if (!window)
        return std::nullopt;
    if (auto name = windowClass(*window))
        return name;
    return windowTitle(*window);
}

std::optional<QString> X11Workspace::frontmostWindowClass() const
{
    const std::optional<unsigned long> window = activeWindow();
    return window ? windowClass(*window) : std::nullopt;
}

std::optional<quint64> X11Workspace::frontmostWindow() const
{
    return activeWindow();
}

std::optional<unsigned long> X11Workspace::activeWindow() const
{
    Display* display = m_connection.display();
    if (!display)
        return std::nullopt;
    const auto value = property(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW, 32);
    if (!value || value->size() < int(sizeof(long)))
        return std::nullopt;
    const auto window = *reinterpret_cast<const unsigned long*>(value->constData());
    if (window == None)
        return std::nullopt;
    return window;
}

std::optional<QString> X11Workspace::windowClass(unsigned long window) const
{
    // WM_CLASS holds two NUL-terminated strings: the instance name, then the class name.
    const auto value = property(m_connection.display(), window, "WM_CLASS", XA_STRING, 8);
    if (!value)
        return std::nullopt;
    const QList<QByteArray> names = value->split('\0');
    if (names.size() < 2 || names.at(1).isEmpty())
        return std::nullopt;
    return QString::fromLatin1(names.at(1));
}

std::optional<QString> X11Workspace::windowTitle(unsigned long window) const
{
    Display* display = m_connection.display();
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", True);
    if (utf8 == None)
        return std::nullopt;
    const auto value = property(display, window, "_NET_WM_NAME", utf8, 8);
    if (!value || value->isEmpty())
        return std::nullopt;
    return QString::fromUtf8(*value);
}
