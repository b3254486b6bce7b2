#include "platform/evdev/EvdevKeyEventTap.h"

#include "tests/platform/evdev/FakeEvdevDevice.h"
#include "tests/support/TempDir.h"

#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

struct Rig
{
    TempDir dir;
    EvdevKeyEventTap tap{{dir.path(), KEY_FN, [](int, int) { return true; }, {}}};
    std::vector<quint64> seen;
    bool start()
    {
        return tap.start({[this](KeyEventTap::EventType, quint64 flags) {
                              seen.push_back(flags);
                              return KeyEventTap::Verdict::swallow;
                          },
                          {}});
    }
    [[nodiscard]] bool waitForFlags(std::vector<quint64> expected)
    {
        return QTest::qWaitFor([&] { return seen == expected; }, 2000);
    }
};

} // namespace

TEST(EvdevKeyEventTap, noReadableKeyboardMeansNoTap)
{
    Rig rig;
    EXPECT_FALSE(rig.start());
    EvdevKeyEventTap missing({QStringLiteral("/nonexistent/input"), KEY_FN, {}, {}});
    EXPECT_FALSE(missing.start({}));
}

TEST(EvdevKeyEventTap, flagsOfAllKeyboardsAreCombined)
{
    Rig rig;
    FakeDevice first(rig.dir.filePath("event0"));
    FakeDevice second(rig.dir.filePath("event1"));
    ASSERT_TRUE(rig.start());
    EXPECT_EQ(rig.tap.deviceCount(), 2);
    first.send(KEY_LEFTSHIFT, 1);
    ASSERT_TRUE(rig.waitForFlags({KeyEventTap::shiftFlag}));
    second.send(KEY_FN, 1);
    second.send(KEY_FN, 2); // autorepeat: no change, no event
    ASSERT_TRUE(rig.waitForFlags({KeyEventTap::shiftFlag, KeyEventTap::shiftFlag | KeyEventTap::fnFlag}));
    first.send(KEY_LEFTSHIFT, 0);
    ASSERT_TRUE(
        rig.waitForFlags({KeyEventTap::shiftFlag, KeyEventTap::shiftFlag | KeyEventTap::fnFlag, KeyEventTap::fnFlag}));
}

TEST(EvdevKeyEventTap, unpluggedKeyboardReleasesItsKeysAndTheOthersGoOn)
{
    Rig rig;
    FakeDevice first(rig.dir.filePath("event0"));
    FakeDevice second(rig.dir.filePath("event1"));
    ASSERT_TRUE(rig.start());
    first.send(KEY_FN, 1);
    ASSERT_TRUE(rig.waitForFlags({KeyEventTap::fnFlag}));
    first.unplug();
    ASSERT_TRUE(rig.waitForFlags({KeyEventTap::fnFlag, 0}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.tap.deviceCount() == 1; }, 2000));
    second.send(KEY_FN, 1);
    EXPECT_TRUE(rig.waitForFlags({KeyEventTap::fnFlag, 0, KeyEventTap::fnFlag}));
}

TEST(EvdevKeyEventTap, hotPluggedKeyboardIsPickedUp)
{
    Rig rig;
    FakeDevice first(rig.dir.filePath("event0"));
    ASSERT_TRUE(rig.start());
    FakeDevice later(rig.dir.filePath("event7"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.tap.deviceCount() == 2; }, 5000));
    later.send(KEY_FN, 1);
    EXPECT_TRUE(rig.waitForFlags({KeyEventTap::fnFlag}));
}

TEST(EvdevKeyEventTap, reportsTheFnKeyWhileAKeyboardThatHasItIsOpen)
{
    TempDir dir;
    const QByteArray withFn = QFile::encodeName(dir.filePath("event3"));
    // A pipe has no key list to ask: the node event3 stands for the keyboard that has the chosen key.
    auto hasKey = [withFn](int fd, int keyCode) {
        struct stat opened = {};
        struct stat named = {};
        return keyCode == KEY_WAKEUP && ::fstat(fd, &opened) == 0 && ::stat(withFn.constData(), &named) == 0
            && opened.st_ino == named.st_ino;
    };
    EvdevKeyEventTap tap({dir.path(), KEY_WAKEUP, [](int, int) { return true; }, hasKey});
    FakeDevice plain(dir.filePath("event0"));
    EXPECT_FALSE(tap.reportsFnKey());
    ASSERT_TRUE(tap.start({}));
    EXPECT_FALSE(tap.reportsFnKey()) << "a keyboard without the key";

    auto fnKeyboard = std::make_unique<FakeDevice>(dir.filePath("event3"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tap.reportsFnKey(); }, 5000));
    fnKeyboard->unplug();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tap.reportsFnKey(); }, 2000));
    EXPECT_EQ(tap.deviceCount(), 1);

    fnKeyboard.reset();
    ::unlink(withFn.constData());
    fnKeyboard = std::make_unique<FakeDevice>(dir.filePath("event3"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tap.reportsFnKey(); }, 5000));
    tap.stop();
    EXPECT_FALSE(tap.reportsFnKey());
}

TEST(EvdevKeyEventTap, stopClosesEveryDevice)
{
    Rig rig;
    FakeDevice first(rig.dir.filePath("event0"));
    ASSERT_TRUE(rig.start());
    rig.tap.stop();
    EXPECT_EQ(rig.tap.deviceCount(), 0);
    first.send(KEY_FN, 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.seen.empty());
}
