#pragma once

#include "platform/MouseMonitor.h"

#include <QString>

#include <functional>
#include <memory>

class X11Connection;
union _XEvent;

// Presses of buttons 1 and 3 from XInput2 raw events on the root window, which every client may read
// without grabbing anything (and which arrive while another client holds a grab). The pointer is then
// read to find the window under it; a press whose window chain holds one of ours is left out.
class X11MouseMonitor final : public MouseMonitor
{
    Q_OBJECT

public:
    // `isOwnWindow`: whether an X window id is one of this program's; by default the native windows of
    // the application's top-level QWindows. `displayName`: empty means $DISPLAY.
    explicit X11MouseMonitor(const QString& displayName = {}, std::function<bool(unsigned long)> isOwnWindow = {},
                             QObject* parent = nullptr);
    ~X11MouseMonitor() override;

    bool start() override;

private:
    void handleEvent(_XEvent& event);
    bool pressIsOnOwnWindow() const;
    static bool isTopLevelQtWindow(unsigned long window);

    QString m_displayName;
    std::function<bool(unsigned long)> m_isOwnWindow;
    std::unique_ptr<X11Connection> m_connection;
};
