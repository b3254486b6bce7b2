#include "platform/x11/X11SelectionReader.h"

#include "tests/platform/x11/X11TestDisplay.h"
#include "tests/support/PasteboardPrinter.h"
#include "tests/support/QtPrinters.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <poll.h>

namespace {

using Item = Pasteboard::Item;

// An X client that owns the CLIPBOARD and answers as the test says, on a thread of its own: large
// values in parts of `partBytes` (the incremental protocol), targets it is told to ignore never.
class SelectionOwner
{
public:
    struct Target
    {
        QByteArray name;
        QByteArray data;
        bool answers = true;
    };

    SelectionOwner(QList<Target> targets, qsizetype partBytes = 1 << 20)
        : m_targets(std::move(targets))
        , m_partBytes(partBytes)
        , m_display(XOpenDisplay(nullptr))
    {
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(m_display, atom("CLIPBOARD"), m_window, CurrentTime);
        XSync(m_display, False);
        m_thread = std::thread([this] { serve(); });
    }

    ~SelectionOwner()
    {
        m_stopping = true;
        m_thread.join();
        XCloseDisplay(m_display);
    }

    QList<QByteArray> asked() const
    {
        std::lock_guard lock(m_mutex);
        return m_asked;
    }

private:
    struct Transfer
    {
        Window requestor;
        Atom property;
        QByteArray rest;
        bool ended = false;
    };

    Atom atom(const char* name) { return XInternAtom(m_display, name, False); }

    void serve()
    {
        while (!m_stopping) {
            pollfd ready{ConnectionNumber(m_display), POLLIN, 0};
            ::poll(&ready, 1, 20);
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == SelectionRequest)
                    answer(event.xselectionrequest);
                else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete)
                    sendNextPart(event.xproperty);
            }
        }
    }

    void answer(const XSelectionRequestEvent& request)
    {
        char* name = XGetAtomName(m_display, request.target);
        const QByteArray target(name);
        XFree(name);
        {
            std::lock_guard lock(m_mutex);
            m_asked.append(target);
        }
        Atom property = request.property;
        if (target == "TARGETS") {
            std::vector<Atom> atoms{atom("TARGETS")};
            for (const Target& t : m_targets)
                atoms.push_back(atom(t.name.constData()));
            XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
        } else {
            const Target* found = nullptr;
            for (const Target& t : m_targets)
                found = t.name == target ? &t : found;
            if (found && !found->answers)
                return;
            if (!found) {
                property = None;
            } else if (found->data.size() > m_partBytes) {
                XSelectInput(m_display, request.requestor, PropertyChangeMask);
                const long size = long(found->data.size());
                XChangeProperty(m_display, request.requestor, property, atom("INCR"), 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&size), 1);
                m_transfer = Transfer{request.requestor, property, found->data};
            } else {
                XChangeProperty(m_display, request.requestor, property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(found->data.constData()),
                                int(found->data.size()));
            }
        }
        XEvent notify{};
        notify.xselection = {SelectionNotify, 0, True, m_display, request.requestor, request.selection,
                             request.target, property, request.time};
        XSendEvent(m_display, request.requestor, False, 0, &notify);
        XFlush(m_display);
    }

    void sendNextPart(const XPropertyEvent& deleted)
    {
        if (!m_transfer || deleted.window != m_transfer->requestor || deleted.atom != m_transfer->property)
            return;
        if (m_transfer->ended) {
            m_transfer.reset();
            return;
        }
        const QByteArray part = m_transfer->rest.left(m_partBytes);
        m_transfer->rest.remove(0, part.size());
        m_transfer->ended = part.isEmpty();
        XChangeProperty(m_display, deleted.window, deleted.atom, atom("STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(part.constData()), int(part.size()));
        XFlush(m_display);
    }

    QList<Target> m_targets;
    qsizetype m_partBytes;
    Display* m_display;
    Window m_window = 0;
    std::optional<Transfer> m_transfer;
    mutable std::mutex m_mutex;
    QList<QByteArray> m_asked;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace

TEST(X11SelectionReader, readsEachTargetOnceAndNeverAsksTheOwnerToAct)
{
    VUMO_REQUIRE_X11_TEST_DISPLAY();
    // Latin-1 text on its own, then text that a UTF-8 target also offers; a value sent in parts.
    QByteArray large(700 * 1024, 'x');
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i % 251);
    struct Case
    {
        const char* name;
        QList<SelectionOwner::Target> offered;
        QList<Item> read;
        QList<QByteArray> notAsked;
    };
    const Case cases[]{
        {"latin1Only", {{"STRING", "bl\xe5"}, {"TEXT", "bl\xe5"}}, {{"text/plain", "blå"}}, {"TEXT"}},
        {"utf8Preferred",
         {{"STRING", "?"}, {"UTF8_STRING", QByteArray("blå\0", 5)}, {"text/html", "<b>blå</b>"}},
         {{"text/plain", "blå"}, {"text/html", "<b>blå</b>"}},
         {"STRING"}},
        {"actionsAndMetaTargets",
         {{"TIMESTAMP", "1234"}, {"DELETE", ""}, {"INSERT_SELECTION", ""}, {"application/x-vumo", "kept"}},
         {{"application/x-vumo", "kept"}},
         {"TIMESTAMP", "DELETE", "INSERT_SELECTION"}},
        {"inParts", {{"application/octet-stream", large}}, {{"application/octet-stream", large}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionOwner owner(c.offered, 64 * 1024);
        X11SelectionReader reader(QStringLiteral("CLIPBOARD"));
        EXPECT_EQ(reader.items(), std::optional(c.read));
        for (const QByteArray& target : c.notAsked)
            EXPECT_FALSE(owner.asked().contains(target)) << target.constData();
    }
}

// An owner that stops answering is waited for once: what came before it is kept, nothing after is asked.
TEST(X11SelectionReader, anOwnerThatStopsAnsweringIsWaitedForOnce)
{
    VUMO_REQUIRE_X11_TEST_DISPLAY();
    SelectionOwner owner({{"text/html", "<i>a</i>"}, {"image/png", "png", false}, {"text/rtf", "rtf"}});
    X11SelectionReader reader(QStringLiteral("CLIPBOARD"), 300);
    EXPECT_EQ(reader.items(), std::optional(QList<Item>{{"text/html", "<i>a</i>"}}));
    EXPECT_FALSE(owner.asked().contains("text/rtf"));
}
