#include "app/AppDelegate.h"

#include "pages/SettingsView.h"
#include "shell/MenuBarView.h"
#include "shell/OnboardingStepCard.h"
#include "shell/OnboardingWindowController.h"
#include "tests/app/ShellRig.h"
#include "tests/support/FakeSystemSettings.h"
#include "tests/support/GuidanceDialogs.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Screenshot.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One desktop: whether the user is in the input group, whether a keyboard reports the trigger key,
// whether "vumoFnKey" names a key X11 can deliver (KEY_PAUSE) instead of KEY_FN, and whether onboarding
// completed before.
struct Desktop
{
    bool inputGroup;
    bool keyReported;
    bool fnKeySet;
    bool complete;
};

// What the user sees at launch and on each surface.
struct Seen
{
    bool onboardingOpens;
    bool guidanceOpens;
    bool keyboardAccessDone; // onboarding step 1 and the Settings row
    bool triggerKeyDone; // onboarding step 2 and the Settings row
    bool setupCard; // in the popover
    const char* popoverHint;
    const char* keyboardAccessRow;
    const char* triggerKeyRow;
};

struct Row
{
    Desktop desktop;
    Seen seen;
};

const char* const holdFn = "Hold Fn or double-tap Fn";
const char* const holdPause = "Hold Pause or double-tap Pause";
const char* const ctrlShiftA = "Ctrl+Shift+A to record";
const char* const readsKeyboards = "Reads your keyboards through the input group";
const char* const readsPauseThroughX = "Reads the Pause key through the X server";
const char* const joinGroup = "Join the input group for the Fn key, or use Ctrl+Shift+A";
const char* const notReported = "No connected keyboard reports it";
const char* const needsAccess = "Requires keyboard access";

const Row rows[] = {
    // In the input group, a keyboard that sends the key: nothing to do, whatever was stored.
    {{true, true, false, false},
     {false, false, true, true, false, holdFn, readsKeyboards, "Active — Fn key interception enabled"}},
    {{true, true, false, true},
     {false, false, true, true, false, holdFn, readsKeyboards, "Active — Fn key interception enabled"}},
    {{true, true, true, false},
     {false, false, true, true, false, holdPause, readsKeyboards, "Active — Pause key interception enabled"}},
    {{true, true, true, true},
     {false, false, true, true, false, holdPause, readsKeyboards, "Active — Pause key interception enabled"}},
    // In the group with a PC keyboard that never sends the key: step 2 is open, Ctrl+Shift+A is named.
    {{true, false, false, false}, {true, false, true, false, true, ctrlShiftA, readsKeyboards, notReported}},
    {{true, false, false, true}, {true, false, true, false, true, ctrlShiftA, readsKeyboards, notReported}},
    {{true, false, true, false}, {true, false, true, false, true, ctrlShiftA, readsKeyboards, notReported}},
    {{true, false, true, true}, {true, false, true, false, true, ctrlShiftA, readsKeyboards, notReported}},
    // Outside the group with KEY_FN, which X11 never delivers: both key steps open.
    {{false, true, false, false}, {true, true, false, false, true, ctrlShiftA, joinGroup, needsAccess}},
    {{false, true, false, true}, {true, true, false, false, true, ctrlShiftA, joinGroup, needsAccess}},
    {{false, false, false, false}, {true, true, false, false, true, ctrlShiftA, joinGroup, needsAccess}},
    {{false, false, false, true}, {true, true, false, false, true, ctrlShiftA, joinGroup, needsAccess}},
    // Outside the group with "vumoFnKey" on a key the X server has: the README's alternative works.
    {{false, true, true, false},
     {false, false, true, true, false, holdPause, readsPauseThroughX, "Active — Pause key interception enabled"}},
    {{false, true, true, true},
     {false, false, true, true, false, holdPause, readsPauseThroughX, "Active — Pause key interception enabled"}},
    // ... on a key this X server has no key code for.
    {{false, false, true, false}, {true, false, true, false, true, ctrlShiftA, readsPauseThroughX, notReported}},
    {{false, false, true, true}, {true, false, true, false, true, ctrlShiftA, readsPauseThroughX, notReported}},
};

std::string describe(const Desktop& d)
{
    return std::string(d.inputGroup ? "input group" : "no input group")
        + (d.keyReported ? ", key reported" : ", key not reported")
        + (d.fnKeySet ? ", vumoFnKey=KEY_PAUSE" : ", KEY_FN") + (d.complete ? ", onboarding complete" : ", first run");
}

// The real delegate, onboarding window and Settings page over one faked desktop. The listener's own
// check is the Linux tap's: the devices open, or X11 can deliver the key.
struct Launch : ShellRig
{
    FakePermissions inputDevices;
    FakeSystemSettings systemSettings;
    std::unique_ptr<OnboardingWindowController> onboarding;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<SettingsView> settingsPage;

    explicit Launch(const Desktop& d)
    {
        rig.settings.setFnUsageType(2);
        inputDevices.trusted = d.inputGroup;
        permissions.trusted = d.inputGroup || d.fnKeySet;
        tap.keyboardHasFn = d.keyReported;
        if (d.fnKeySet)
            rig.settings.store().setString(Settings::fnKeyKey, "KEY_PAUSE");
        rig.settings.setOnboardingComplete(d.complete);
        microphone.current = MicrophoneAccess::Status::authorized;
        const PermissionStatus::Collaborators sources{inputDevices, microphone, listener, tap, rig.settings};
        onboarding = std::make_unique<OnboardingWindowController>(OnboardingWindowController::Collaborators{
            {inputDevices, listener, tap, microphone, clock, rig.settings}, rig.settings});
        delegate = std::make_unique<AppDelegate>(AppDelegate::Collaborators{rig.settings,
                                                                            listener,
                                                                            rig.manager,
                                                                            rig.history,
                                                                            sources,
                                                                            rig.pasteboard,
                                                                            [] { return true; },
                                                                            {},
                                                                            [this] { onboarding->show(); },
                                                                            [] {},
                                                                            [] { return false; },
                                                                            [] {},
                                                                            [] { return std::nullopt; },
                                                                            [] { return false; },
                                                                            [] {},
                                                                            [] {}});
        delegate->applicationDidFinishLaunching();
        settingsPage
            = std::make_unique<SettingsView>(SettingsView::Collaborators{rig.settings, sources, systemSettings});
        settingsPage->resize(700, 880);
    }
    ~Launch()
    {
        delegate->applicationWillTerminate();
        deleteGuidanceDialogs();
    }
    bool onboardingShown() const { return onboarding->window() && onboarding->window()->isVisible(); }
    QString settingsText(const char* name) const
    {
        return settingsPage->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    bool settingsButtonShown(const char* name) const
    {
        return settingsPage->findChild<QWidget*>(QString::fromLatin1(name))->isVisibleTo(settingsPage.get());
    }
};

} // namespace

TEST(KeySetupTable, everySurfaceShowsTheSameKeySetupAndOnboardingOpensOnlyWhileAStepIsOpen)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(describe(row.desktop));
        Launch launch(row.desktop);
        const Seen& seen = row.seen;

        EXPECT_EQ(launch.onboardingShown(), seen.onboardingOpens);
        EXPECT_EQ(!shownGuidanceDialogs().isEmpty(), seen.guidanceOpens);
        EXPECT_EQ(launch.rig.settings.onboardingComplete(), row.desktop.complete || !seen.onboardingOpens)
            << "a launch with every step done records it without showing the window";

        if (OnboardingView* window = launch.onboarding->window()) {
            EXPECT_EQ(window->stepCard(1)->step().done, seen.keyboardAccessDone);
            EXPECT_EQ(window->stepCard(2)->step().done, seen.triggerKeyDone);
            EXPECT_TRUE(window->stepCard(1)->step().title.contains("Keyboard Access"));
        }

        launch.delegate->togglePopover();
        ASSERT_NE(launch.delegate->menuBarView(), nullptr);
        EXPECT_EQ(!launch.delegate->menuBarView()->isSetupComplete(), seen.setupCard);
        EXPECT_EQ(launch.delegate->menuBarView()->statusHint(), seen.popoverHint);
        QScrollArea* cards = launch.delegate->menuBarView()->cardsArea();
        EXPECT_LE(cards->widget()->minimumSizeHint().width(), MenuBarView::fixedSize.width())
            << "the setup card's texts fit the popover";

        launch.settingsPage->show();
        EXPECT_EQ(launch.settingsText("permissionSubtitle_KeyboardAccess"), seen.keyboardAccessRow);
        EXPECT_EQ(launch.settingsText("permissionSubtitle_FnKey"), seen.triggerKeyRow);
        EXPECT_EQ(launch.settingsButtonShown("openSettings_KeyboardAccess"), !seen.keyboardAccessDone);
        EXPECT_EQ(launch.settingsButtonShown("openSettings_FnKey"), !seen.triggerKeyDone);
    }
}

// A few rows as the user sees them: onboarding (when it opens), the popover and the Settings page.
TEST(KeySetupTable, screenshots)
{
    const std::pair<const char*, Desktop> shots[] = {
        {"no-input-group", {false, false, false, false}},
        {"keyboard-without-fn", {true, false, false, false}},
        {"x11-pause-key", {false, true, true, false}},
    };
    for (const auto& [name, desktop] : shots) {
        SCOPED_TRACE(name);
        Launch launch(desktop);
        deleteGuidanceDialogs();
        const std::string prefix = std::string("key-setup-") + name;
        if (OnboardingView* window = launch.onboarding->window()) {
            EXPECT_FALSE(saveScreenshot(*window, QString::fromStdString(prefix + "-onboarding")).isEmpty());
        }
        launch.delegate->togglePopover();
        EXPECT_FALSE(saveScreenshot(*launch.delegate->menuBarView(), QString::fromStdString(prefix + "-popover")).isEmpty());
        launch.settingsPage->show();
        EXPECT_FALSE(saveScreenshot(*launch.settingsPage, QString::fromStdString(prefix + "-settings")).isEmpty());
    }
}

TEST(KeySetupTable, choosingCtrlShiftAInOnboardingClosesBothKeyStepsEverywhere)
{
    for (const bool inputGroup : {false, true}) {
        SCOPED_TRACE(inputGroup);
        Launch launch({inputGroup, false, false, false});
        ASSERT_TRUE(launch.onboardingShown());
        deleteGuidanceDialogs();
        OnboardingView& window = *launch.onboarding->window();
        const int step = inputGroup ? 2 : 1; // the first open key step offers it
        QAbstractButton* choose = window.stepCard(step)->ctrlShiftAButton();
        ASSERT_TRUE(choose->isVisible());
        EXPECT_EQ(choose->text(), "Use Ctrl+Shift+A");
        QTest::mouseClick(choose, Qt::LeftButton);
        EXPECT_TRUE(window.stepCard(1)->step().done);
        EXPECT_TRUE(window.stepCard(2)->step().done);
        EXPECT_EQ(window.steps().allSetHint(), "Press Ctrl+Shift+A to dictate, and again to stop.");

        launch.settingsPage->show();
        EXPECT_FALSE(launch.settingsButtonShown("openSettings_KeyboardAccess"));
        EXPECT_FALSE(launch.settingsButtonShown("openSettings_FnKey"));
        EXPECT_EQ(launch.settingsText("permissionSubtitle_FnKey"), "Not used: Ctrl+Shift+A starts dictation");
        launch.delegate->togglePopover();
        EXPECT_TRUE(launch.delegate->menuBarView()->isSetupComplete());
        EXPECT_EQ(launch.delegate->menuBarView()->statusHint(), ctrlShiftA);
    }
}
