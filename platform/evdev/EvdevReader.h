#pragma once

#include <QtGlobal>

#include <linux/input.h>

#include <bitset>
#include <cstddef>

// Reads the `struct input_event` records of one evdev device (or anything that speaks the same
// records, such as a pipe) and keeps which keys are held. Does not own the descriptor, which must be
// non-blocking. Truncated and garbage records are skipped; they never end the device.
class EvdevReader
{
public:
    enum class Status { open, ended };

    // `fnKeyCode`: the evdev key code that sets the Fn bit.
    EvdevReader(int fd, int fnKeyCode);

    // Consumes every record available now. `ended` once the device is gone (end of file, removed,
    // read error); then nothing is held any more.
    Status readAvailable();
    // The KeyEventTap bits of the keys held on this device.
    quint64 flags() const;
    int fd() const { return m_fd; }

private:
    void apply(const input_event& event);
    void resync();

    int m_fd;
    int m_fnKeyCode;
    std::bitset<KEY_CNT> m_held;
    alignas(input_event) unsigned char m_partial[sizeof(input_event)] = {};
    std::size_t m_partialSize = 0;
};
