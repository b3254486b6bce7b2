#include "platform/LinuxKeyEventTap.h"

#include "tests/platform/evdev/FakeEvdevDevice.h"
#include "tests/support/TempDir.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

// Xlib last: its macros (None, Status, Bool) break Qt and GoogleTest headers.
#include "tests/platform/x11/X11KeyTestSupport.h"

namespace {

// An input device that this process cannot open yet: "event0" links to a named pipe that appears
// when it becomes readable (root opens any file whatever its mode, so a mode change could not tell).
struct LockedDevice
{
    QString pipe;
    std::optional<FakeDevice> device;

    explicit LockedDevice(const TempDir& dir)
        : pipe(dir.filePath(".granted0"))
    {
        EXPECT_EQ(::symlink(".granted0", QFile::encodeName(dir.filePath("event0")).constData()), 0);
    }
    void grant() { device.emplace(pipe); }
    void press(unsigned short code, int value) { device->send(code, value); }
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
