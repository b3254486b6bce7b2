#include "platform/evdev/EvdevReader.h"

#include "platform/KeyEventTap.h"

#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::size_t recordSize = sizeof(input_event);
constexpr std::size_t recordsPerRead = 64;

struct ModifierKey
{
    int code;
    quint64 flag;
};

constexpr ModifierKey modifierKeys[] = {
    {KEY_LEFTSHIFT, KeyEventTap::shiftFlag},  {KEY_RIGHTSHIFT, KeyEventTap::shiftFlag},
    {KEY_LEFTCTRL, KeyEventTap::controlFlag}, {KEY_RIGHTCTRL, KeyEventTap::controlFlag},
    {KEY_LEFTALT, KeyEventTap::optionFlag},   {KEY_RIGHTALT, KeyEventTap::optionFlag},
    {KEY_LEFTMETA, KeyEventTap::commandFlag}, {KEY_RIGHTMETA, KeyEventTap::commandFlag},
};

} // namespace

EvdevReader::EvdevReader(int fd, int fnKeyCode)
    : m_fd(fd)
    , m_fnKeyCode(fnKeyCode)
{ }

EvdevReader::Status EvdevReader::readAvailable()
{
    unsigned char buffer[recordSize * recordsPerRead];
    for (;;) {
        std::memcpy(buffer, m_partial, m_partialSize);
        const ssize_t got = ::read(m_fd, buffer + m_partialSize, sizeof(buffer) - m_partialSize);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Status::open;
        if (got <= 0) { // end of file, ENODEV after unplugging, or another error: the device is gone
            m_held.reset();
            m_partialSize = 0;
            return Status::ended;
        }
        const std::size_t total = m_partialSize + std::size_t(got);
        std::size_t offset = 0;
        for (; offset + recordSize <= total; offset += recordSize) {
            input_event event;
            std::memcpy(&event, buffer + offset, recordSize);
            apply(event);
        }
        m_partialSize = total - offset;
        std::memcpy(m_partial, buffer + offset, m_partialSize);
    }
}

void EvdevReader::apply(const input_event& event)
{
    if (event.type == EV_SYN && event.code == SYN_DROPPED) {
        resync();
        return;
    }
    if (event.type != EV_KEY || event.code >= KEY_CNT)
        return;
    if (event.value == 0)
        m_held.reset(event.code);
    else if (event.value == 1)
        m_held.set(event.code);
    // 2 is autorepeat: nothing changes. Other values are garbage.
}

// The kernel dropped events: ask it which keys are down now; when it cannot say, assume none are, so
// that a lost release never leaves a key held.
void EvdevReader::resync()
{
    unsigned char bits[KEY_CNT / 8 + 1] = {};
    if (::ioctl(m_fd, EVIOCGKEY(sizeof(bits)), bits) < 0) {
        m_held.reset();
        return;
    }
    for (std::size_t code = 0; code < KEY_CNT; ++code)
        m_held[code] = (bits[code / 8] >> (code % 8)) & 1;
}

quint64 EvdevReader::flags() const
{
    quint64 flags = 0;
    for (const ModifierKey& key : modifierKeys)
        if (m_held.test(std::size_t(key.code)))
            flags |= key.flag;
    if (m_fnKeyCode >= 0 && m_fnKeyCode < KEY_CNT && m_held.test(std::size_t(m_fnKeyCode)))
        flags |= KeyEventTap::fnFlag;
    return flags;
}
