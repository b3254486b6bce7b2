#include "platform/x11/X11MouseMonitor.h"

#include <QGuiApplication>
#include <QWindow>

// Xlib's macros (None, Status...) clash with Qt's headers: Xlib comes after them.
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>

namespace {
constexpr int leftButton = 1;
constexpr int rightButton = 3;
} // namespace

X11MouseMonitor::X11MouseMonitor(const QString& displayName, std::function<bool(unsigned long)> isOwnWindow,
                                 QObject* parent)
    : MouseMonitor(parent)
    , m_displayName(displayName)
    , m_isOwnWindow(isOwnWindow ? std::move(isOwnWindow) : &X11MouseMonitor::isTopLevelQtWindow)
{ }

X11MouseMonitor::~X11MouseMonitor() = default;

bool X11MouseMonitor::start()
{
    if (m_connection)
        return true;
    auto connection = std::make_unique<X11Connection>();
    if (!connection->open(m_displayName) || !connection->selectRawEvents({XI_RawButtonPress}))
        return false;
    m_connection = std::move(connection);
    m_connection->onEvent = [this](XEvent& e) { handleEvent(e); };
    return true;
}

void X11MouseMonitor::handleEvent(XEvent& event)
{
    const std::optional<X11Connection::RawEvent> press = m_connection->rawEvent(event);
    // Buttons 4 to 7 are wheel steps, 2 the middle button: neither is a click here.
    if (press && (press->detail == leftButton || press->detail == rightButton) && !pressIsOnOwnWindow())
        emit clicked();
}

bool X11MouseMonitor::pressIsOnOwnWindow() const
{
    // Down from the root along the windows under the pointer: a window manager's frame comes first,
    // the client window (ours or not) below it.
    Display* display = m_connection->display();
    X11ErrorTrap trap(display); // windows may close while we walk
    Window window = DefaultRootWindow(display);
    for (int depth = 0; depth < 16; ++depth) {
        Window root = None;
        Window child = None;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int buttons = 0;
        if (!XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &buttons) || child == None)
            return false;
        if (m_isOwnWindow(child))
            return true;
        window = child;
    }
    return false;
}

bool X11MouseMonitor::isTopLevelQtWindow(unsigned long window)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [window](const QWindow* own) { return own->handle() && own->winId() == window; });
}
