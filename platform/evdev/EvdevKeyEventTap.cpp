#include "platform/evdev/EvdevKeyEventTap.h"

#include <QDir>

#include <algorithm>

#include <libevdev/libevdev.h>

#include <fcntl.h>
#include <unistd.h>

EvdevKeyEventTap::EvdevKeyEventTap(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    if (!m_options.isKeyboard)
        m_options.isKeyboard = &EvdevKeyEventTap::looksLikeKeyboard;
    if (!m_options.hasKey)
        m_options.hasKey = &EvdevKeyEventTap::deviceHasKey;
}

EvdevKeyEventTap::~EvdevKeyEventTap()
{
    stop();
}

namespace {

// What `question` says of the device open on `fd`; false when it cannot be asked.
bool askDevice(int fd, const std::function<bool(const libevdev*)>& question)
{
    libevdev* device = nullptr;
    if (libevdev_new_from_fd(fd, &device) < 0)
        return false;
    const bool answer = question(device);
    libevdev_free(device);
    return answer;
}

} // namespace

bool EvdevKeyEventTap::looksLikeKeyboard(int fd, int fnKeyCode)
{
    return askDevice(fd, [fnKeyCode](const libevdev* device) {
        return libevdev_has_event_type(device, EV_KEY)
            && (libevdev_has_event_code(device, EV_KEY, KEY_A) || libevdev_has_event_code(device, EV_KEY, KEY_LEFTSHIFT)
                || libevdev_has_event_code(device, EV_KEY, unsigned(fnKeyCode)));
    });
}

bool EvdevKeyEventTap::deviceHasKey(int fd, int keyCode)
{
    return askDevice(
        fd, [keyCode](const libevdev* device) { return libevdev_has_event_code(device, EV_KEY, unsigned(keyCode)); });
}

bool EvdevKeyEventTap::reportsFnKey() const
{
    return std::any_of(m_devices.cbegin(), m_devices.cend(), [](const auto& device) { return device->hasFnKey; });
}

bool EvdevKeyEventTap::start(Handlers handlers)
{
    stop();
    m_handlers = std::move(handlers);
    m_running = true;
    scan();
    if (m_devices.isEmpty()) {
        stop();
        return false;
    }
    m_watcher = std::make_unique<QFileSystemWatcher>(QStringList{m_options.directory});
    connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, this, [this] { scan(); });
    return true;
}

void EvdevKeyEventTap::stop()
{
    m_running = false;
    m_watcher.reset();
    const QStringList paths = m_devices.keys();
    for (const QString& path : paths)
        closeDevice(path);
    m_flags = 0;
    m_handlers = {};
}

void EvdevKeyEventTap::scan()
{
    const QDir directory(m_options.directory);
    const QStringList names = directory.entryList({QStringLiteral("event*")}, QDir::System | QDir::Files);
    for (const QString& name : names) {
        const QString path = directory.filePath(name);
        if (!m_devices.contains(path))
            openDevice(path);
    }
}

void EvdevKeyEventTap::openDevice(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return; // not ours to read (no input group), or gone again
    if (!m_options.isKeyboard(fd, m_options.fnKeyCode)) {
        ::close(fd);
        return;
    }
    const bool hasFnKey = m_options.hasKey(fd, m_options.fnKeyCode);
    auto device = std::make_shared<Device>(Device{fd, hasFnKey, EvdevReader(fd, m_options.fnKeyCode), nullptr});
    device->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(device->notifier, &QSocketNotifier::activated, this, [this, path] { readDevice(path); });
    m_devices.insert(path, device);
}

void EvdevKeyEventTap::readDevice(const QString& path)
{
    const auto device = m_devices.value(path);
    if (!device)
        return;
    if (device->reader.readAvailable() == EvdevReader::Status::ended)
        closeDevice(path); // unplugged: its held keys count as released
    publish();
}

void EvdevKeyEventTap::closeDevice(const QString& path)
{
    const auto device = m_devices.take(path);
    if (!device)
        return;
    device->notifier->setEnabled(false);
    device->notifier->deleteLater(); // we may be inside its own signal
    ::close(device->fd);
}

void EvdevKeyEventTap::publish()
{
    quint64 flags = 0;
    for (const auto& device : std::as_const(m_devices))
        flags |= device->reader.flags();
    if (flags == m_flags || !m_running)
        return;
    m_flags = flags;
    if (m_handlers.onEvent)
        m_handlers.onEvent(EventType::flagsChanged, flags); // nothing is grabbed: the verdict is ours alone
}
