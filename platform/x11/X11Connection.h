#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <X11/Xlib.h>

#include <functional>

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

    std::function<void(XEvent&)> onEvent;
    std::function<void()> onLost;

private:
    void readEvents();
    void lose();
    static void ioErrorExit(Display* display, void* self);

    Display* m_display = nullptr;
    bool m_broken = false;
    QSocketNotifier* m_notifier = nullptr;
};
