#pragma once

#include "platform/KeyEventTap.h"
#include "platform/KeyboardAccess.h"
#include "platform/evdev/EvdevKeyEventTap.h"
#include "platform/evdev/EvdevPermissions.h"
#include "platform/x11/X11KeyEventTap.h"

#include <QFileSystemWatcher>
#include <QObject>

// The keyboards themselves while an input device opens (the only way to see KEY_FN), else the X
// server's raw key events, where only a key X11 knows can act as Fn. When the devices become readable
// while it runs (a udev "uaccess" ACL, setfacl), the keyboards take over without a restart. Main thread.
class LinuxKeyEventTap final : public QObject, public KeyEventTap
{
    Q_OBJECT

public:
    struct Options
    {
        EvdevKeyEventTap::Options evdev; // its directory is the one watched for readable devices
        QString displayName; // the X display; empty for $DISPLAY
    };

    explicit LinuxKeyEventTap(Options options, QObject* parent = nullptr);
    ~LinuxKeyEventTap() override;

    bool start(Handlers handlers) override;
    void enable() override;
    void stop() override;
    bool reportsFnKey() const override;

    KeyboardAccess::Tap runningTap() const;
    // Whether this process may open the input devices (the "input" group).
    const Permissions& inputDevices() const { return m_inputDevices; }
    // Whether some tap could read the key that acts as Fn: readable devices, or a key X11 can deliver.
    bool canReadKey() const;

signals:
    // The device folder changed while no tap runs: a start may succeed now.
    void inputDevicesChanged();

private:
    void devicesChanged();
    bool startEvdev();
    bool startX11();

    Options m_options;
    EvdevPermissions m_inputDevices;
    EvdevKeyEventTap m_evdev;
    X11KeyEventTap m_x11;
    KeyEventTap* m_running = nullptr;
    Handlers m_handlers;
    QFileSystemWatcher m_deviceFolder;
};
