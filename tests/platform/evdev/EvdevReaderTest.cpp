#include "platform/evdev/EvdevReader.h"

#include "platform/KeyEventTap.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr quint64 fn = KeyEventTap::fnFlag;
constexpr quint64 shift = KeyEventTap::shiftFlag;

input_event record(unsigned short type, unsigned short code, int value)
{
    input_event event{};
    event.type = type;
    event.code = code;
    event.value = value;
    return event;
}
input_event key(unsigned short code, int value)
{
    return record(EV_KEY, code, value);
}
input_event syn()
{
    return record(EV_SYN, SYN_REPORT, 0);
}

// A non-blocking pipe standing in for a device node.
struct Pipe
{
    int readEnd = -1;
    int writeEnd = -1;
    Pipe()
    {
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
        readEnd = fds[0];
        writeEnd = fds[1];
    }
    ~Pipe()
    {
        ::close(readEnd);
        closeWriter();
    }
    void write(const void* data, std::size_t size) { ASSERT_EQ(::write(writeEnd, data, size), ssize_t(size)); }
    void write(const std::vector<input_event>& events) { write(events.data(), events.size() * sizeof(input_event)); }
    void closeWriter()
    {
        if (writeEnd >= 0)
            ::close(writeEnd);
        writeEnd = -1;
    }
};

} // namespace

TEST(EvdevReader, recordedSequencesGiveTheHeldFlags)
{
    struct Case
    {
        const char* name;
        std::vector<input_event> events;
        quint64 flags;
    };
    const Case cases[] = {
        {"fnPress", {key(KEY_FN, 1), syn()}, fn},
        {"fnPressAndRelease", {key(KEY_FN, 1), syn(), key(KEY_FN, 0), syn()}, 0},
        {"autorepeatKeepsFnHeld", {key(KEY_FN, 1), syn(), key(KEY_FN, 2), syn(), key(KEY_FN, 2), syn()}, fn},
        {"modifierHeldWithFn", {key(KEY_LEFTSHIFT, 1), syn(), key(KEY_FN, 1), syn()}, fn | shift},
        {"eachModifierKey",
         {key(KEY_RIGHTSHIFT, 1), key(KEY_RIGHTCTRL, 1), key(KEY_LEFTALT, 1), key(KEY_RIGHTMETA, 1)},
         shift | KeyEventTap::controlFlag | KeyEventTap::optionFlag | KeyEventTap::commandFlag},
        {"bothShiftsNeedBothReleases", {key(KEY_LEFTSHIFT, 1), key(KEY_RIGHTSHIFT, 1), key(KEY_LEFTSHIFT, 0)}, shift},
        {"otherKeysSetNothing", {key(KEY_A, 1), key(KEY_SPACE, 1), record(EV_MSC, MSC_SCAN, 0x70004)}, 0},
        {"garbageIsSkipped",
         {record(EV_KEY, 0xffff, 1), record(0x7777, KEY_FN, 1), key(KEY_FN, 42), key(KEY_FN, -1)},
         0},
        {"droppedEventsOnAPipeForgetHeldKeys", {key(KEY_FN, 1), record(EV_SYN, SYN_DROPPED, 0)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pipe pipe;
        EvdevReader reader(pipe.readEnd, KEY_FN);
        pipe.write(c.events);
        EXPECT_EQ(reader.readAvailable(), EvdevReader::Status::open);
        EXPECT_EQ(reader.flags(), c.flags);
    }
}

TEST(EvdevReader, theChosenKeyActsAsFn)
{
    Pipe pipe;
    EvdevReader reader(pipe.readEnd, KEY_WAKEUP);
    pipe.write({key(KEY_FN, 1), key(KEY_WAKEUP, 1)});
    reader.readAvailable();
    EXPECT_EQ(reader.flags(), fn);
    pipe.write({key(KEY_WAKEUP, 0)});
    reader.readAvailable();
    EXPECT_EQ(reader.flags(), 0u) << "KEY_FN itself is an ordinary key now";
}

TEST(EvdevReader, recordsSplitAcrossReadsAreJoined)
{
    Pipe pipe;
    EvdevReader reader(pipe.readEnd, KEY_FN);
    const input_event press = key(KEY_FN, 1);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&press);
    pipe.write(bytes, 5);
    EXPECT_EQ(reader.readAvailable(), EvdevReader::Status::open);
    EXPECT_EQ(reader.flags(), 0u);
    pipe.write(bytes + 5, sizeof(press) - 5);
    EXPECT_EQ(reader.readAvailable(), EvdevReader::Status::open);
    EXPECT_EQ(reader.flags(), fn);
}

TEST(EvdevReader, manyRecordsAtOnce)
{
    Pipe pipe;
    EvdevReader reader(pipe.readEnd, KEY_FN);
    std::vector<input_event> events;
    for (int i = 0; i < 1000; ++i)
        events.push_back(key(KEY_FN, i % 2 == 0 ? 1 : 0));
    events.push_back(key(KEY_FN, 1));
    pipe.write(events);
    EXPECT_EQ(reader.readAvailable(), EvdevReader::Status::open);
    EXPECT_EQ(reader.flags(), fn);
}

TEST(EvdevReader, aDeviceThatDisappearsEndsAndHoldsNothing)
{
    for (bool truncated : {false, true}) {
        SCOPED_TRACE(truncated);
        Pipe pipe;
        EvdevReader reader(pipe.readEnd, KEY_FN);
        pipe.write({key(KEY_FN, 1), syn()});
        reader.readAvailable();
        ASSERT_EQ(reader.flags(), fn);
        if (truncated) {
            const input_event release = key(KEY_FN, 0);
            pipe.write(&release, sizeof(release) - 3);
        }
        pipe.closeWriter();
        EXPECT_EQ(reader.readAvailable(), EvdevReader::Status::ended);
        EXPECT_EQ(reader.flags(), 0u);
        EXPECT_EQ(reader.readAvailable(), EvdevReader::Status::ended);
    }
}

TEST(EvdevReader, aClosedDescriptorEnds)
{
    EvdevReader reader(-1, KEY_FN);
    EXPECT_EQ(reader.readAvailable(), EvdevReader::Status::ended);
}
