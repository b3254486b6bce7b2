#include "app/AppDelegate.h"

#include "shell/MenuBarView.h"
#include "shell/PopoverWindow.h"
#include "shell/StatusItem.h"
#include "tests/app/ShellRig.h"
#include "tests/support/QtPrinters.h"

#include <QGuiApplication>

#include <memory>

namespace {

using State = RecordingManager::State;

const QString readyLine = QStringLiteral("🎙️ [Vumo Mac] Ready — hold Fn (push-to-talk) or double-tap Fn (hands-free)");
const QString launchSyncLine = QStringLiteral("🔄 [Vumo Mac] Auto-syncing on launch...");
const QString activationSyncLine = QStringLiteral("🔄 [Vumo Mac] Auto-syncing on app activation...");

// The delegate on the real state machine and hotkey listener (with fed and fake devices); every other
// collaborator is a hook that writes a log line, so that one list shows the order of everything.
class AppDelegateTest : public testing::Test, protected ShellRig
{
protected:
    void SetUp() override { rig.settings.setFnUsageType(2); }

    AppDelegate& launch()
    {
        AppDelegate::Collaborators with{
            rig.settings,
            listener,
            rig.manager,
            rig.history,
            status(),
            rig.pasteboard,
            [this] { return hasTray; },
            [this] { note(QStringLiteral("overlay shown")); },
            [this] { note(QStringLiteral("onboarding shown")); },
            [this] { note(QStringLiteral("main window shown")); },
            [this] { return loggedIn; },
            [this] { note(QStringLiteral("syncAll")); },
            [this] { return lastSync; },
            [this] { return syncing; },
            [this] {
                note(QStringLiteral("dictation cancelled, hotkey ") + (hotkey.grabbed ? "held" : "released"));
            },
            [this] { note(QStringLiteral("quit")); },
            [this] { return now; }};
        with.returnFreedMemory = [this] { note(QStringLiteral("freed memory returned")); };
        if (holdSession)
            with.whenSessionKnown = [this](std::function<void()> then) { sessionKnown = std::move(then); };
        delegate = std::make_unique<AppDelegate>(std::move(with));
        delegate->applicationDidFinishLaunching();
        return *delegate;
    }
    void note(const QString& what) { logLine(QStringLiteral("[test] ") + what); }
    QStringList notes() const { return rig.log.lines().filter(QStringLiteral("[test] ")); }
    QStringList vumoLines() const
    {
        QStringList lines;
        for (const QString& line : rig.log.lines()) {
            if (line.contains(QStringLiteral("[Vumo Mac]")) || line.startsWith(QStringLiteral("[test]"))
                || line.contains(QStringLiteral("[Hotkey]")))
                lines.append(line);
        }
        return lines;
    }

    bool hasTray = true;
    bool loggedIn = false;
    bool holdSession = false; // the stored session is read only when the test calls sessionKnown
    std::function<void()> sessionKnown;
    std::optional<QDateTime> lastSync;
    bool syncing = false;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    std::unique_ptr<AppDelegate> delegate;
};

} // namespace

TEST_F(AppDelegateTest, theLaunchRunsItsStepsInOrder)
{
    loggedIn = true;
    rig.settings.setOnboardingComplete(true);
    launch();
    const QStringList lines = vumoLines();
    const QStringList expected{
        "🎙️ [Vumo Mac] Emoji picker disabled (was: 2, now: 0)",
        "[test] overlay shown",
        launchSyncLine,
        "[test] syncAll",
        readyLine,
    };
    QStringList seen;
    for (const QString& line : lines) {
        if (expected.contains(line))
            seen.append(line);
    }
    EXPECT_EQ(seen, expected) << lines.join('\n').toStdString();
    // The hotkeys are up before the panel shows, after the Fn key was switched off.
    const qsizetype hotkeyLine = lines.indexOf("🎙️ [Hotkey] Fallback hotkey registered: Ctrl+Shift+A (toggle)");
    EXPECT_GT(hotkeyLine, lines.indexOf(expected.at(0)));
    EXPECT_LT(hotkeyLine, lines.indexOf("[test] overlay shown"));
    EXPECT_TRUE(hotkey.grabbed);
    EXPECT_TRUE(listener.isUsingFnHotkey());
    EXPECT_EQ(rig.settings.fnUsageType(), 0);
    EXPECT_EQ(rig.settings.previousFnUsage(), 2);
}

TEST_F(AppDelegateTest, thePopoverIsBuiltWhenFirstShownWithTheKeySetupOfThatMoment)
{
    permissions.trusted = false;
    launch();
    EXPECT_EQ(delegate->popover(), nullptr) << "built when first shown";
    delegate->togglePopover();
    ASSERT_NE(delegate->menuBarView(), nullptr);
    EXPECT_FALSE(delegate->menuBarView()->keys().keyboardAccessDone);
    EXPECT_EQ(delegate->menuBarView()->size(), QSize(340, 460));
    EXPECT_TRUE(delegate->popover()->isVisible());
}

TEST_F(AppDelegateTest, aSignedOutUserGetsNoSyncAtLaunch)
{
    launch();
    EXPECT_FALSE(rig.log.contains(launchSyncLine));
    EXPECT_FALSE(notes().contains("[test] syncAll"));
    EXPECT_TRUE(rig.log.contains(readyLine));
}

// The keyring answers in its own time: the launch goes on without it, and the sync of the session it
// restores follows when it does.
TEST_F(AppDelegateTest, theLaunchSyncWaitsForTheStoredSession)
{
    holdSession = true;
    launch();
    EXPECT_TRUE(rig.log.contains(readyLine));
    EXPECT_FALSE(notes().contains("[test] syncAll"));
    ASSERT_TRUE(sessionKnown);
    loggedIn = true;
    sessionKnown();
    EXPECT_TRUE(rig.log.contains(launchSyncLine));
    EXPECT_TRUE(notes().contains("[test] syncAll"));
}

TEST_F(AppDelegateTest, activationSyncsASignedInUserWhoseLastSyncIsThirtySecondsOldOrMore)
{
    struct Case
    {
        const char* name;
        bool loggedIn;
        std::optional<double> secondsSinceSync;
        bool syncs;
        bool syncing = false;
    };
    launch();
    for (const Case& c : {Case{"ten seconds after a sync", true, 10.0, false},
                          Case{"just under thirty", true, 29.999, false}, Case{"thirty seconds after", true, 30.0, true},
                          Case{"long after", true, 3600.0, true}, Case{"no sync yet", true, std::nullopt, true},
                          Case{"signed out", false, std::nullopt, false},
                          // The launch's sync, when the onboarding window takes the focus a moment later.
                          Case{"while the first sync runs", true, std::nullopt, false, true},
                          Case{"while a later sync runs", true, 3600.0, false, true}}) {
        SCOPED_TRACE(c.name);
        loggedIn = c.loggedIn;
        syncing = c.syncing;
        lastSync = c.secondsSinceSync ? std::optional(now.addMSecs(-qint64(*c.secondsSinceSync * 1000))) : std::nullopt;
        const qsizetype before = rig.log.lines().size();
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        const QStringList added = rig.log.lines().mid(before);
        EXPECT_EQ(added.contains(activationSyncLine), c.syncs);
        EXPECT_EQ(added.contains("[test] syncAll"), c.syncs);
    }
    loggedIn = true;
    lastSync.reset();
    const qsizetype before = rig.log.lines().size();
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(rig.log.lines().size(), before) << "only becoming active counts";
}

TEST_F(AppDelegateTest, terminationCancelsTheDictationBeforeTheKeysGoAndPutsTheFnKeyBack)
{
    launch();
    delegate->applicationWillTerminate();
    const QStringList lines = vumoLines();
    const qsizetype cancelled = lines.indexOf("[test] dictation cancelled, hotkey held");
    ASSERT_GE(cancelled, 0) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.mid(cancelled).last(), "🎙️ [Vumo Mac] Emoji picker restored (value: 2)");
    EXPECT_FALSE(hotkey.grabbed);
    EXPECT_FALSE(listener.isUsingFnHotkey());
    EXPECT_EQ(Defaults(Defaults::hiToolboxDomain, rig.dir.filePath("config")).integer(Settings::fnUsageTypeKey), 2);
    EXPECT_FALSE(rig.settings.hasPreviousFnUsage());

    // Once: a second request to end (a signal during the quit) changes nothing, and activations are no
    // longer watched.
    loggedIn = true;
    const qsizetype before = rig.log.lines().size();
    delegate->applicationWillTerminate();
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(rig.log.lines().size(), before);
}

TEST_F(AppDelegateTest, hotkeysDriveTheStateMachineAndItsStateTheTrayIcon)
{
    launch();
    ASSERT_NE(delegate->statusItem(), nullptr);
    EXPECT_EQ(delegate->statusItem()->currentLook().symbol, "waveform");
    hotkey.press();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.manager.state() == State::recording; }, 2000));
    // The icon follows on a later turn of the loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->statusItem()->currentLook().symbol == "waveform.circle.fill"; },
                                2000));
    EXPECT_EQ(delegate->statusItem()->trayIcon().toolTip(), "Recording");
    rig.manager.cancelRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->statusItem()->currentLook().symbol == "waveform"; }, 2000));
    EXPECT_EQ(delegate->statusItem()->trayIcon().toolTip(), "Vumo");
}

TEST_F(AppDelegateTest, aDictationGivesBackWhatItFreedOnceItHasSettledButNotWhileTheNextRecords)
{
    launch();
    const auto returns = [this] { return notes().count("[test] freed memory returned"); };
    const auto record = [this] {
        rig.manager.startRecording();
        return QTest::qWaitFor([&] { return rig.manager.state() == State::recording; }, 2000);
    };
    ASSERT_TRUE(record());
    rig.manager.cancelRecording();
    QTest::qWait(AppDelegate::settledAfterDictationMs / 2);
    EXPECT_EQ(returns(), 0) << "not before the dictation has settled";
    EXPECT_TRUE(QTest::qWaitFor([&] { return returns() == 1; }, 3 * AppDelegate::settledAfterDictationMs));

    ASSERT_TRUE(record());
    rig.manager.cancelRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.manager.state() == State::idle; }, 2000));
    ASSERT_TRUE(record());
    QTest::qWait(2 * AppDelegate::settledAfterDictationMs);
    EXPECT_EQ(returns(), 1) << "the next recording runs";
    rig.manager.cancelRecording();
    EXPECT_TRUE(QTest::qWaitFor([&] { return returns() == 2; }, 3 * AppDelegate::settledAfterDictationMs));
}

TEST_F(AppDelegateTest, aHotkeyAfterTheDelegateIsGoneDoesNothing)
{
    launch();
    delegate.reset();
    hotkey.press();
    spinOnce();
    EXPECT_EQ(rig.manager.state(), State::idle);
    EXPECT_TRUE(rig.recordingFiles().isEmpty());
}

TEST_F(AppDelegateTest, withoutATrayTheMainWindowOpensAtLaunchAndTheLogSaysWhy)
{
    hasTray = false;
    launch();
    EXPECT_EQ(delegate->statusItem(), nullptr);
    const QStringList lines = vumoLines();
    const qsizetype why = lines.indexOf("🎙️ [Vumo Mac] No system tray on this desktop: the main window opens instead");
    const qsizetype shown = lines.indexOf("[test] main window shown");
    ASSERT_GE(why, 0) << lines.join('\n').toStdString();
    EXPECT_GT(shown, why);
    EXPECT_LT(shown, lines.indexOf(readyLine));
    delegate->togglePopover(); // nothing to toggle from
    delegate->updateStatusIcon(State::recording);
}

TEST_F(AppDelegateTest, theTrayIconTogglesThePopoverAndOpenVumoClosesItFirst)
{
    launch();
    emit delegate->statusItem()->clicked();
    EXPECT_TRUE(delegate->popover()->isVisible());
    emit delegate->statusItem()->clicked();
    EXPECT_FALSE(delegate->popover()->isVisible());

    delegate->togglePopover();
    ASSERT_TRUE(delegate->popover()->isVisible());
    delegate->menuBarView()->openMainWindowFromPopover();
    EXPECT_FALSE(delegate->popover()->isVisible());
    EXPECT_EQ(notes().value(notes().size() - 1), "[test] main window shown");
}

TEST_F(AppDelegateTest, aLaterStartOpensTheMainWindow)
{
    launch();
    EXPECT_TRUE(delegate->applicationShouldHandleReopen());
    EXPECT_EQ(notes().value(notes().size() - 1), "[test] main window shown");
}

TEST_F(AppDelegateTest, theClipboardGetsBackAtOnceWhatAPasteJustReplaced)
{
    launch();
    rig.pasteboard.copyFromOtherApp(QStringLiteral("the user's own text"));
    rig.replyText(QStringLiteral("hei"));
    hotkey.press();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.manager.state() == State::recording; }, 2000));
    input.feed(std::vector<float>(48000 * 2, 0.01f));
    clock.advance(1.0);
    hotkey.press();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.pastes.isEmpty(); }, 10000));
    ASSERT_NE(rig.pasteboard.items().value(0).data, QByteArray("the user's own text")); // restored 0.4 s later

    delegate->applicationWillTerminate();
    EXPECT_EQ(rig.pasteboard.items().value(0).data, QByteArray("the user's own text"));
}

TEST_F(AppDelegateTest, whenTheDisplayIsGoneTheExitLeavesTheKeysAndClipboardAndStillPutsTheFnKeyBack)
{
    launch();
    delegate->applicationWillTerminate(true);
    const QStringList lines = vumoLines();
    EXPECT_TRUE(lines.contains("[test] dictation cancelled, hotkey held"));
    EXPECT_EQ(lines.last(), "🎙️ [Vumo Mac] Emoji picker restored (value: 2)");
    EXPECT_TRUE(hotkey.grabbed) << "its server is gone; nothing to give back";
    EXPECT_EQ(Defaults(Defaults::hiToolboxDomain, rig.dir.filePath("config")).integer(Settings::fnUsageTypeKey), 2);
}
