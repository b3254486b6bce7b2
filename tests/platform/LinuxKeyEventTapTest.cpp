#include "platform/LinuxKeyEventTap.h"

#include "tests/support/TempDir.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

// Xlib last: its macros (None, Status, Bool) break Qt and GoogleTest headers.
#include "tests/platform/x11/X11KeyTestSupport.h"

namespace {

// An input device that this process cannot open yet: "event0" links to a named pipe that appears
// when it becomes readable (root opens any file whatever its mode, so a mode change could not tell).
struct LockedDevice
{
    QString link;
    QString pipe;
    int writeEnd = -1;

    explicit LockedDevice(const TempDir& dir)
        : link(dir.filePath("event0"))
        , pipe(dir.filePath(".granted0"))
    {
        EXPECT_EQ(::symlink(".granted0", QFile::encodeName(link).constData()), 0);
    }
    ~LockedDevice()
    {
        if (writeEnd >= 0)
            ::close(writeEnd);
    }
    void grant()
    {
        const QByteArray name = QFile::encodeName(pipe);
        ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
        writeEnd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC); // no wait for a reader
        ASSERT_GE(writeEnd, 0);
    }
    void press(unsigned short code, int value)
    {
        input_event events[2] = {};
        events[0].type = EV_KEY;
        events[0].code = code;
        events[0].value = value;
        events[1].type = EV_SYN;
        ASSERT_EQ(::write(writeEnd, events, sizeof(events)), ssize_t(sizeof(events)));
    }
};

LinuxKeyEventTap::Options options(const TempDir& dir, int fnKeyCode)
{
    LinuxKeyEventTap::Options options;
    options.evdev = {dir.path(), fnKeyCode, [](int, int) { return true; }, [](int, int) { return true; }};
    options.displayName = x11TestDisplay();
    return options;
}

} // namespace

TEST(LinuxKeyEventTap, theKeyboardsTakeOverFromX11WhenTheDevicesBecomeReadable)
{
    VUMO_REQUIRE_X11_TEST_DISPLAY();
    TempDir dir;
    LockedDevice device(dir);
    LinuxKeyEventTap tap(options(dir, KEY_PAUSE));
    std::vector<quint64> seen;
    ASSERT_TRUE(tap.start({[&](KeyEventTap::EventType, quint64 flags) {
                               seen.push_back(flags);
                               return KeyEventTap::Verdict::pass;
                           },
                           {}}));
    EXPECT_EQ(tap.runningTap(), KeyboardAccess::Tap::x11) << "KEY_PAUSE reaches X11";
    EXPECT_FALSE(tap.inputDevices().isTrusted());

    device.grant(); // a udev ACL or setfacl while the program runs
    ASSERT_TRUE(QTest::qWaitFor([&] { return tap.runningTap() == KeyboardAccess::Tap::inputDevices; }, 3000));
    EXPECT_TRUE(tap.reportsFnKey());
    device.press(KEY_PAUSE, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen == std::vector<quint64>{KeyEventTap::fnFlag}; }, 3000))
        << "the same handlers, now fed by the keyboard";
    tap.stop();
    EXPECT_EQ(tap.runningTap(), KeyboardAccess::Tap::none);
}

TEST(LinuxKeyEventTap, withAKeyX11NeverDeliversNothingRunsUntilTheDevicesBecomeReadable)
{
    VUMO_REQUIRE_X11_TEST_DISPLAY();
    TempDir dir;
    LockedDevice device(dir);
    LinuxKeyEventTap tap(options(dir, KEY_FN));
    EXPECT_FALSE(tap.canReadKey());
    EXPECT_FALSE(tap.start({}));
    EXPECT_EQ(tap.runningTap(), KeyboardAccess::Tap::none);

    QSignalSpy changed(&tap, &LinuxKeyEventTap::inputDevicesChanged);
    device.grant();
    ASSERT_TRUE(changed.wait(3000)) << "whoever retries the tap hears of it";
    EXPECT_TRUE(tap.canReadKey());
    EXPECT_TRUE(tap.start({}));
    EXPECT_EQ(tap.runningTap(), KeyboardAccess::Tap::inputDevices);
}
