#include "platform/x11/X11MouseMonitor.h"

#include <QGuiApplication>
#include <QWindow>

// Xlib's macros (None, Status...) clash with Qt's headers: Xlib comes after them.
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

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
    if (!connection->open(m_displayName))
        return false;
    Display* display = connection->display();
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 0;
    if (!XQueryExtension(display, "XInputExtension", &m_xiOpcode, &event, &error)
        || XIQueryVersion(display, &major, &minor) != Success)
        return false;
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(mask, XI_RawButtonPress);
    XIEventMask eventMask{XIAllMasterDevices, int(sizeof(mask)), mask};
    XISelectEvents(display, DefaultRootWindow(display), &eventMask, 1);
    XFlush(display);
    m_connection = std::move(connection);
    m_connection->onEvent = [this](XEvent& e) { handleEvent(e); };
    return true;
}

void X11MouseMonitor::handleEvent(XEvent& event)
{
    XGenericEventCookie* cookie = &event.xcookie;
    if (cookie->type != GenericEvent || cookie->extension != m_xiOpcode)
        return;
    Display* display = m_connection->display();
    if (!XGetEventData(display, cookie))
        return;
    const int button = cookie->evtype == XI_RawButtonPress ? static_cast<XIRawEvent*>(cookie->data)->detail : 0;
    XFreeEventData(display, cookie);
    // Buttons 4 to 7 are wheel steps, 2 the middle button: neither is a click here.
    if ((button == leftButton || button == rightButton) && !pressIsOnOwnWindow())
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
