#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

// A named pipe in place of /dev/input/eventN; the test holds its writing end.
struct FakeDevice
{
    int writeEnd = -1;
    explicit FakeDevice(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        EXPECT_EQ(::mkfifo(name.constData(), 0600), 0);
        writeEnd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC); // O_RDWR: no wait for a reader
        EXPECT_GE(writeEnd, 0);
    }
    ~FakeDevice() { unplug(); }
    void send(unsigned short code, int value)
    {
        input_event events[2] = {};
        events[0].type = EV_KEY;
        events[0].code = code;
        events[0].value = value;
        events[1].type = EV_SYN;
        ASSERT_EQ(::write(writeEnd, events, sizeof(events)), ssize_t(sizeof(events)));
    }
    void unplug()
    {
        if (writeEnd >= 0)
            ::close(writeEnd);
        writeEnd = -1;
    }
};

