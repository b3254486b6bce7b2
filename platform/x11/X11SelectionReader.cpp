#include "platform/x11/X11SelectionReader.h"

#include "platform/x11/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <QDeadlineTimer>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <vector>

#include <poll.h>

namespace {

// Targets that describe the selection, ask its owner to act (DELETE removes the user's text), or are
// Qt's in-process image type (it reads back as a QImage, not as bytes; written back as bytes, it
// makes us offer every image format with nothing in it).
const char* const notContent[] = {"TARGETS",     "MULTIPLE",         "TIMESTAMP",       "SAVE_TARGETS",
                                  "DELETE",      "INSERT_SELECTION", "INSERT_PROPERTY", "application/x-qt-image"};

// The MIME type QClipboard names a target by.
QString typeOf(const QByteArray& target)
{
    if (target == "UTF8_STRING" || target == "STRING" || target == "TEXT")
        return QStringLiteral("text/plain");
    if (target == "PIXMAP")
        return QStringLiteral("image/ppm");
    if (target == "text/x-moz-url")
        return QStringLiteral("text/uri-list");
    return QString::fromLatin1(target);
}

// Text as QClipboard gives it: UTF-8, without the terminating NUL some owners send.
QByteArray asUtf8Text(QByteArray text, bool isUtf8)
{
    if (text.endsWith('\0'))
        text.chop(1);
    return isUtf8 ? text : QString::fromLatin1(text).toUtf8();
}

struct Target
{
    Atom atom;
    QByteArray name;
};

} // namespace

// One read of the selection: its requests, and the events that answer them.
struct X11SelectionReader::Session
{
    Display* display;
    Window window;
    Atom selection;
    Atom property;
    int timeoutMs;
    bool stuck = false; // an answer did not come in time

    Atom atom(const char* name) const { return XInternAtom(display, name, False); }

    // The next event of `type` for our window that `matches`, within the time an answer may take.
    template<typename Match>
    bool waitFor(int type, XEvent* event, Match matches)
    {
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            while (XCheckTypedWindowEvent(display, window, type, event))
                if (matches(*event))
                    return true;
            pollfd ready{ConnectionNumber(display), POLLIN, 0};
            const int wait = int(deadline.remainingTime());
            if (wait == 0 || ::poll(&ready, 1, wait) < 0 || (ready.revents & (POLLERR | POLLHUP))) {
                stuck = true;
                return false;
            }
        }
    }

    // The property's value as the owner stored it, deleting it (which asks for the next part of an
    // incremental transfer). Items of 32 bits come from Xlib as longs and go back to 32 bits.
    std::optional<QByteArray> takeProperty(Atom* type)
    {
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, property, 0, LONG_MAX / 4, True, AnyPropertyType, type, &format,
                               &count, &remaining, &data)
            != Success)
            return std::nullopt;
        QByteArray bytes;
        if (format == 32) {
            for (unsigned long i = 0; i < count; ++i) {
                const auto item = quint32(reinterpret_cast<const unsigned long*>(data)[i]);
                bytes.append(reinterpret_cast<const char*>(&item), 4);
            }
        } else {
            bytes = QByteArray(reinterpret_cast<const char*>(data), qsizetype(count) * (format / 8));
        }
        XFree(data);
        return bytes;
    }

    // What the owner offers, by atom and name; nothing when no one owns the selection.
    std::vector<Target> targets()
    {
        Atom type = None;
        const std::optional<QByteArray> list = convert(atom("TARGETS"), &type);
        std::vector<Atom> atoms(list ? size_t(list->size() / 4) : 0);
        for (size_t i = 0; i < atoms.size(); ++i)
            atoms[i] = qFromUnaligned<quint32>(list->constData() + 4 * i);
        std::erase(atoms, Atom(None)); // naming None would be an error
        std::vector<char*> names(atoms.size(), nullptr);
        std::vector<Target> targets;
        if (!atoms.empty() && XGetAtomNames(display, atoms.data(), int(atoms.size()), names.data())) {
            for (size_t i = 0; i < atoms.size(); ++i)
                targets.push_back({atoms[i], QByteArray(names[i])});
        }
        for (char* name : names) {
            if (name)
                XFree(name);
        }
        return targets;
    }

    // The selection converted to `target`; nullopt when the owner refuses or does not answer.
    std::optional<QByteArray> convert(Atom target, Atom* type)
    {
        XConvertSelection(display, selection, target, property, window, CurrentTime);
        XEvent event;
        if (!waitFor(SelectionNotify, &event, [&](const XEvent& e) { return e.xselection.target == target; })
            || event.xselection.property == None)
            return std::nullopt;
        std::optional<QByteArray> value = takeProperty(type);
        if (!value || *type != atom("INCR"))
            return value;
        // Large content comes in parts: each one is put in the property once we have taken the one
        // before; an empty one ends it.
        QByteArray whole;
        for (;;) {
            if (!waitFor(PropertyNotify, &event, [&](const XEvent& e) {
                    return e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
                }))
                return std::nullopt;
            std::optional<QByteArray> part = takeProperty(type);
            if (!part)
                return std::nullopt;
            if (*type == None)
                continue; // the notice of a value already taken (the start of the transfer)
            if (part->isEmpty())
                return whole;
            whole.append(*part);
        }
    }
};

bool X11SelectionReader::isContent(const QByteArray& target)
{
    return std::none_of(std::begin(notContent), std::end(notContent),
                        [&target](const char* name) { return target == name; });
}

X11SelectionReader::X11SelectionReader(QString selection, int timeoutMs)
    : m_selection(std::move(selection))
    , m_timeoutMs(timeoutMs)
{ }

std::optional<QList<Pasteboard::Item>> X11SelectionReader::items() const
{
    X11Connection connection;
    if (!connection.open(QString()))
        return std::nullopt;
    Display* display = connection.display();
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask; // the parts of an incremental transfer
    const Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, CopyFromParent,
                                        InputOnly, CopyFromParent, CWEventMask, &attributes);
    QList<Pasteboard::Item> items;
    const QByteArray selectionName = m_selection.toLatin1();
    Session session{display, window, XInternAtom(display, selectionName.constData(), False),
                    XInternAtom(display, "VUMO_SELECTION", False), m_timeoutMs};
    const std::vector<Target> targets = session.targets();
    // Each type once, where it first comes; text comes as UTF-8, whichever text target is asked.
    const Atom utf8 = session.atom("UTF8_STRING");
    const bool offersUtf8
        = std::any_of(targets.cbegin(), targets.cend(), [utf8](const Target& t) { return t.atom == utf8; });
    QStringList seen;
    for (const Target& target : targets) {
        const QString itemType = typeOf(target.name);
        if (!isContent(target.name) || seen.contains(itemType))
            continue;
        seen.append(itemType);
        const bool text = itemType == QLatin1String("text/plain");
        const Atom asked = text && offersUtf8 ? utf8 : target.atom;
        Atom type = None;
        std::optional<QByteArray> data = session.convert(asked, &type);
        if (session.stuck)
            break;
        if (text && data)
            data = asUtf8Text(*data, asked == utf8);
        items.append({itemType, data.value_or(QByteArray())});
    }
    return items;
}
