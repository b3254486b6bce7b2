#include "app/SystemFnKey.h"

#include "engine/Log.h"
#include "engine/Settings.h"
#include "platform/Defaults.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace {

// One run of the program as far as the system Fn key goes: the stores of a config directory as a
// launch opens them, and what a later start finds on disk.
class SystemFnKeyTest : public testing::Test
{
protected:
    void SetUp() override { open(); }

    void open()
    {
        settings.reset();
        keyboard.reset();
        standard.reset();
        standard = std::make_unique<Defaults>(Defaults::standardDomain, dir.path());
        keyboard = std::make_unique<Defaults>(Defaults::hiToolboxDomain, dir.path());
        settings = std::make_unique<Settings>(*standard, *keyboard);
    }
    // A directory where the file of `domain` should be: its store cannot read it and never writes it.
    void openWithFolderFor(const char* domain)
    {
        ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromLatin1(domain) + QStringLiteral(".json")));
        open();
    }
    // What the files hold, read by stores of their own.
    std::optional<qint64> onDisk(const char* domain, const char* key) const
    {
        return Defaults(domain, dir.path()).integer(key);
    }
    std::optional<qint64> savedOnDisk() const { return onDisk(Defaults::standardDomain, Settings::previousFnUsageKey); }
    std::optional<qint64> systemOnDisk() const { return onDisk(Defaults::hiToolboxDomain, Settings::fnUsageTypeKey); }
    // Runs `step` while another writer holds the file of `held`, so that the step's writes to it wait;
    // `meanwhile` sees what a kill at that moment would leave on disk. Then the writer lets go.
    void whileHeld(const Defaults& held, const std::function<void()>& step, const std::function<void()>& meanwhile)
    {
        std::optional<DefaultsFile::Lock> lock = DefaultsFile(held.filePath()).lock();
        ASSERT_TRUE(lock);
        std::thread running(step);
        QThread::msleep(300); // time enough for the other domain's writer
        meanwhile();
        lock.reset();
        running.join();
    }

    TempDir dir;
    std::unique_ptr<Defaults> standard;
    std::unique_ptr<Defaults> keyboard;
    std::unique_ptr<Settings> settings;
    LogCapture log;
};

} // namespace

TEST_F(SystemFnKeyTest, aNormalRunSwitchesTheKeyOffAndPutsTheUsersValueBack)
{
    settings->setFnUsageType(2);
    disableSystemFnKey(*settings);
    EXPECT_EQ(settings->fnUsageType(), 0);
    EXPECT_EQ(settings->previousFnUsage(), 2);
    EXPECT_EQ(log.lines(), QStringList{"🎙️ [Vumo Mac] Emoji picker disabled (was: 2, now: 0)"});

    restoreSystemFnKey(*settings);
    EXPECT_EQ(log.lines().value(1), "🎙️ [Vumo Mac] Emoji picker restored (value: 2)");
    // On disk at once: the exit runs after the stores' own flush at quit.
    EXPECT_EQ(systemOnDisk(), 2);
    EXPECT_EQ(savedOnDisk(), std::nullopt) << "forgotten once put back";
}

TEST_F(SystemFnKeyTest, aRunThatCrashedLeavesTheUsersValueForTheNextExit)
{
    settings->setFnUsageType(2);
    disableSystemFnKey(*settings);
    ASSERT_TRUE(settings->flush());
    open(); // the crash: no exit; the system value is still our 0

    disableSystemFnKey(*settings);
    EXPECT_EQ(log.lines().value(1), "🎙️ [Vumo Mac] Emoji picker disabled (was: 0, now: 0)");
    EXPECT_EQ(settings->previousFnUsage(), 2);
    restoreSystemFnKey(*settings);
    EXPECT_EQ(log.lines().value(2), "🎙️ [Vumo Mac] Emoji picker restored (value: 2)");
    EXPECT_EQ(systemOnDisk(), 2);
}

TEST_F(SystemFnKeyTest, aKillAtAnyMomentLeavesTheUsersValueOnDisk)
{
    settings->setFnUsageType(2);
    ASSERT_TRUE(settings->flush());

    // The launch: the user's 2 is kept on disk before the 0 goes out.
    whileHeld(*standard, [&] { disableSystemFnKey(*settings); },
              [&] {
                  EXPECT_EQ(savedOnDisk(), std::nullopt);
                  EXPECT_EQ(systemOnDisk(), 2) << "a 0 now would be all that is left";
              });
    ASSERT_TRUE(settings->flush());
    EXPECT_EQ(savedOnDisk(), 2);
    EXPECT_EQ(systemOnDisk(), 0);

    // The exit: the 2 is back in the system domain on disk before the kept one is forgotten.
    whileHeld(*keyboard, [&] { restoreSystemFnKey(*settings); },
              [&] {
                  EXPECT_EQ(systemOnDisk(), 0);
                  EXPECT_EQ(savedOnDisk(), 2) << "forgotten now, the 2 would be gone";
              });
    EXPECT_EQ(systemOnDisk(), 2);
    EXPECT_EQ(savedOnDisk(), std::nullopt);
}

TEST_F(SystemFnKeyTest, aValueThatCannotBeKeptLeavesTheSystemSettingAlone)
{
    openWithFolderFor(Defaults::standardDomain);
    settings->setFnUsageType(2);

    disableSystemFnKey(*settings);
    EXPECT_EQ(log.lines().value(0), "🎙️ [Vumo Mac] Emoji picker disabled (was: 2, now: 2)");
    EXPECT_EQ(settings->fnUsageType(), 2);
    restoreSystemFnKey(*settings);
    EXPECT_EQ(systemOnDisk(), 2);
}

TEST_F(SystemFnKeyTest, aValueTheUserSetAfterACrashReplacesTheKeptOne)
{
    settings->setPreviousFnUsage(2);
    settings->setFnUsageType(1);
    disableSystemFnKey(*settings);
    EXPECT_EQ(settings->previousFnUsage(), 1);
}

TEST_F(SystemFnKeyTest, aFirstLaunchWithNothingStoredKeepsZero)
{
    disableSystemFnKey(*settings);
    EXPECT_TRUE(settings->hasPreviousFnUsage());
    EXPECT_EQ(settings->previousFnUsage(), 0);
    restoreSystemFnKey(*settings);
    EXPECT_EQ(systemOnDisk(), 0);
}

TEST_F(SystemFnKeyTest, aKeyboardDomainThatDoesNotOpenIsLeftAloneAndItsTwoIsNoStoredValue)
{
    openWithFolderFor(Defaults::hiToolboxDomain);
    ASSERT_FALSE(settings->keyboardDomainOpened());

    disableSystemFnKey(*settings);
    EXPECT_EQ(log.lines().value(0), "🎙️ [Vumo Mac] Emoji picker disabled (was: 2, now: 0)");
    EXPECT_EQ(settings->previousFnUsage(), 2) << "nothing was kept: the launch records 2";
    restoreSystemFnKey(*settings);
    EXPECT_EQ(log.lines().value(1), "🎙️ [Vumo Mac] Emoji picker restored (value: 2)");
    EXPECT_EQ(savedOnDisk(), 2) << "not put back, so still kept";

    settings->setPreviousFnUsage(1); // a value kept from an earlier run
    disableSystemFnKey(*settings);
    EXPECT_EQ(settings->previousFnUsage(), 1) << "the 2 of a domain that did not open replaces nothing";
}
