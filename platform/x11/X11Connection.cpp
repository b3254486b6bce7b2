#include "platform/x11/X11Connection.h"

#include <X11/Xlib.h>

#include <QFile>

#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <mutex>
#include <set>

namespace {

// Xlib's default I/O error handler ends the process, and its handler is process-wide: ours lets
// our own connections fail quietly and hands every other display to the handler it replaced.
std::mutex ownDisplaysMutex;
std::set<Display*> ownDisplays;
XIOErrorHandler previousIoErrorHandler = nullptr;

int ioErrorHandler(Display* display)
{
    {
        std::lock_guard lock(ownDisplaysMutex);
        if (ownDisplays.count(display))
            return 0; // the exit handler marks the connection broken
    }
    return previousIoErrorHandler ? previousIoErrorHandler(display) : 0;
}

void adopt(Display* display)
{
    static std::once_flag installed;
    std::call_once(installed, [] { previousIoErrorHandler = XSetIOErrorHandler(&ioErrorHandler); });
    std::lock_guard lock(ownDisplaysMutex);
    ownDisplays.insert(display);
}

void disown(Display* display)
{
    std::lock_guard lock(ownDisplaysMutex);
    ownDisplays.erase(display);
}

} // namespace

X11Connection::X11Connection(QObject* parent)
    : QObject(parent)
{ }

X11Connection::~X11Connection()
{
    close();
}

bool X11Connection::open(const QString& name)
{
    close();
    const QByteArray encoded = QFile::encodeName(name);
    m_display = XOpenDisplay(name.isEmpty() ? nullptr : encoded.constData());
    if (!m_display)
        return false;
    m_broken = false;
    // Without these, Xlib ends the whole process when the server goes away.
    adopt(m_display);
    XSetIOErrorExitHandler(m_display, &X11Connection::ioErrorExit, this);
    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
    return true;
}

bool X11Connection::selectRawEvents(std::initializer_list<int> types)
{
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 0;
    if (!XQueryExtension(m_display, "XInputExtension", &m_xiOpcode, &event, &error)
        || XIQueryVersion(m_display, &major, &minor) != Success)
        return false;
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    for (const int type : types)
        XISetMask(mask, type);
    XIEventMask eventMask{XIAllMasterDevices, int(sizeof(mask)), mask};
    XISelectEvents(m_display, DefaultRootWindow(m_display), &eventMask, 1);
    XFlush(m_display);
    m_rawEventTypes.assign(types);
    return true;
}

std::optional<X11Connection::RawEvent> X11Connection::rawEvent(XEvent& event) const
{
    XGenericEventCookie* cookie = &event.xcookie;
    if (cookie->type != GenericEvent || cookie->extension != m_xiOpcode)
        return std::nullopt;
    if (!XGetEventData(m_display, cookie))
        return std::nullopt;
    std::optional<RawEvent> raw;
    if (std::find(m_rawEventTypes.cbegin(), m_rawEventTypes.cend(), cookie->evtype) != m_rawEventTypes.cend())
        raw = RawEvent{cookie->evtype, static_cast<XIRawEvent*>(cookie->data)->detail};
    XFreeEventData(m_display, cookie);
    return raw;
}

void X11Connection::close()
{
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_display) {
        XCloseDisplay(m_display); // after an I/O error it only frees
        disown(m_display);
    }
    m_display = nullptr;
    m_xiOpcode = 0;
    m_rawEventTypes.clear();
}

void X11Connection::readEvents()
{
    while (m_display && !m_broken && XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (onEvent)
            onEvent(event);
    }
    if (m_broken)
        lose();
}

void X11Connection::lose()
{
    close();
    if (onLost)
        onLost();
}

void X11Connection::ioErrorExit(Display*, void* self)
{
    static_cast<X11Connection*>(self)->m_broken = true;
}
