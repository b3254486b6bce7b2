#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

// Xlib's types by name only: Xlib.h itself would hand its macros (None, Status, Bool) to every includer.
struct _XDisplay;
typedef struct _XDisplay Display;
union _XEvent;
typedef union _XEvent XEvent;

// Our own Xlib connection, read on the main loop. A server that goes away ends the connection
// instead of the process: onLost runs once and the display is gone.
class X11Connection final : public QObject
{
public:
    explicit X11Connection(QObject* parent = nullptr);
    ~X11Connection() override;

    // `name`: an X display name; empty means $DISPLAY.
    bool open(const QString& name);
    void close();
    Display* display() const { return m_display; }

    // An XInput2 raw event: its type (XI_RawKeyPress, ...) and detail (the key code or button).
    struct RawEvent
    {
        int type;
        int detail;
    };
    // Asks for the raw events `types` of every master device on the root window, which every client may
    // read without grabbing anything; they come through onEvent. False when the server has no XInput2.
    bool selectRawEvents(std::initializer_list<int> types);
    // The raw event of a selected type that `event` carries; nullopt for any other event.
    std::optional<RawEvent> rawEvent(XEvent& event) const;

    std::function<void(XEvent&)> onEvent;
    std::function<void()> onLost;

private:
    void readEvents();
    void lose();
    static void ioErrorExit(Display* display, void* self);

    Display* m_display = nullptr;
    bool m_broken = false;
    int m_xiOpcode = 0;
    std::vector<int> m_rawEventTypes;
    QSocketNotifier* m_notifier = nullptr;
};
