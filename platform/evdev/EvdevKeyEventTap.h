#pragma once

#include "platform/KeyEventTap.h"
#include "platform/evdev/EvdevReader.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <memory>

// Reads every keyboard under a device directory (/dev/input/event*) that this process can open
// read-only; keyboards plugged in later are picked up. Nothing is grabbed.
class EvdevKeyEventTap final : public QObject, public KeyEventTap
{
public:
    struct Options
    {
        QString directory = QStringLiteral("/dev/input");
        int fnKeyCode = 0x1d0; // KEY_FN
        // Whether an opened node is a keyboard worth reading; the default asks the device.
        std::function<bool(int fd, int fnKeyCode)> isKeyboard;
        // Whether an opened keyboard lists the key among those it can send; the default asks the device.
        std::function<bool(int fd, int keyCode)> hasKey;
    };

    explicit EvdevKeyEventTap(Options options, QObject* parent = nullptr);
    ~EvdevKeyEventTap() override;

    // False when no keyboard could be opened.
    bool start(Handlers handlers) override;
    void enable() override { }
    void stop() override;
    bool reportsFnKey() const override;

    int deviceCount() const { return int(m_devices.size()); }
    // An evdev node with keys (letters, a modifier or the Fn key).
    static bool looksLikeKeyboard(int fd, int fnKeyCode);
    static bool deviceHasKey(int fd, int keyCode);

private:
    struct Device
    {
        int fd;
        bool hasFnKey;
        EvdevReader reader;
        QSocketNotifier* notifier; // child of the tap
    };

    void scan();
    void openDevice(const QString& path);
    void readDevice(const QString& path);
    void closeDevice(const QString& path);
    void publish();

    Options m_options;
    Handlers m_handlers;
    bool m_running = false;
    quint64 m_flags = 0;
    QHash<QString, std::shared_ptr<Device>> m_devices;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
};
