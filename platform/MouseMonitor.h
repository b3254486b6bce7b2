#pragma once

#include <QObject>

// Left and right mouse-button presses anywhere on the desktop that land on another application's
// window; presses on this program's own windows are not reported. Main thread only.
class MouseMonitor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~MouseMonitor() override = default;

    // Starts watching (again a no-op once started). False when the desktop offers no way to see
    // other applications' clicks; the monitor then never reports.
    virtual bool start() = 0;

signals:
    void clicked(); // on the main loop, after the press; the pointer is where it was pressed
};
