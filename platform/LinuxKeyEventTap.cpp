#include "platform/LinuxKeyEventTap.h"

#include <utility>

LinuxKeyEventTap::LinuxKeyEventTap(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_inputDevices(m_options.evdev.directory)
    , m_evdev(m_options.evdev)
    , m_x11(m_options.displayName, m_options.evdev.fnKeyCode)
{
    // A changed ACL or mode is an attribute change of a file in the folder: the watch sees it.
    m_deviceFolder.addPath(m_options.evdev.directory);
    connect(&m_deviceFolder, &QFileSystemWatcher::directoryChanged, this, &LinuxKeyEventTap::devicesChanged);
}

LinuxKeyEventTap::~LinuxKeyEventTap()
{
    stop();
}

bool LinuxKeyEventTap::start(Handlers handlers)
{
    stop();
    m_handlers = std::move(handlers);
    if (startEvdev() || startX11())
        return true;
    m_handlers = {};
    return false;
}

bool LinuxKeyEventTap::startEvdev()
{
    if (!m_inputDevices.isTrusted() || !m_evdev.start(m_handlers))
        return false;
    m_running = &m_evdev;
    return true;
}

bool LinuxKeyEventTap::startX11()
{
    if (!X11KeyEventTap::canDeliver(m_options.evdev.fnKeyCode) || !m_x11.start(m_handlers))
        return false;
    m_running = &m_x11;
    return true;
}

void LinuxKeyEventTap::enable()
{
    if (m_running)
        m_running->enable();
}

void LinuxKeyEventTap::stop()
{
    if (m_running)
        m_running->stop();
    m_running = nullptr;
    m_handlers = {};
}

bool LinuxKeyEventTap::reportsFnKey() const
{
    return m_running && m_running->reportsFnKey();
}

KeyboardAccess::Tap LinuxKeyEventTap::runningTap() const
{
    if (m_running == &m_evdev)
        return KeyboardAccess::Tap::inputDevices;
    return m_running == &m_x11 ? KeyboardAccess::Tap::x11 : KeyboardAccess::Tap::none;
}

bool LinuxKeyEventTap::canReadKey() const
{
    return m_inputDevices.isTrusted() || X11KeyEventTap::canDeliver(m_options.evdev.fnKeyCode);
}

// Held keys are not carried over: the X11 tap's flags end with it, and the keyboards start from none.
void LinuxKeyEventTap::devicesChanged()
{
    if (!m_running) {
        emit inputDevicesChanged();
        return;
    }
    if (m_running != &m_x11 || !m_inputDevices.isTrusted())
        return;
    m_x11.stop();
    m_running = nullptr;
    if (startEvdev() || startX11())
        return;
    const Handlers handlers = std::exchange(m_handlers, {});
    if (handlers.onEnded)
        handlers.onEnded();
}
