#include "shell/OnboardingSteps.h"

#include "tests/support/EventLoop.h"
#include "tests/support/PermissionFakes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSettings.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

struct Rig : PermissionFakes
{
    int completions = 0;

    std::unique_ptr<OnboardingSteps> build()
    {
        auto steps = std::make_unique<OnboardingSteps>(PermissionFakes::steps());
        steps->onComplete = [this] { ++completions; };
        return steps;
    }
    // Lets the clock run `seconds` and the completion's check that follows it.
    void wait(double seconds)
    {
        clock.advance(seconds);
        spinOnce();
    }
};

struct StepCase
{
    const char* name;
    bool inputAccess;
    bool keyboardHasFn;
    MicrophoneAccess::Status microphone;
    bool done[3];
    bool active[3];
    const char* instructions[3];
    const char* status;
};

const char* const inputAccessInstruction
    = "Join the \"input\" group, then log out and back in. Or use Ctrl+Shift+A: it needs no group.";
const char* const fnKeyInstruction = "No connected keyboard reports the Fn key. Connect one, or use another key.";
const char* const microphoneInstruction = "Connect a microphone and make sure it is not muted.";

const StepCase stepCases[] = {
    {"nothingYet",
     false,
     true,
     MicrophoneAccess::Status::notDetermined,
     {false, false, false},
     {true, false, false},
     {inputAccessInstruction, "This will be needed after step 1.", "This will be requested after step 2."},
     "Waiting for keyboard access..."},
    {"microphoneAloneDoesNotOpenTheLaterSteps",
     false,
     true,
     MicrophoneAccess::Status::authorized,
     {false, false, true},
     {true, false, false},
     {inputAccessInstruction, "This will be needed after step 1.", "This will be requested after step 2."},
     "Waiting for keyboard access..."},
    {"keyboardWithoutFn",
     true,
     false,
     MicrophoneAccess::Status::denied,
     {true, false, false},
     {true, true, false},
     {inputAccessInstruction, fnKeyInstruction, "This will be requested after step 2."},
     "Configure the Fn key to continue..."},
    {"noMicrophone",
     true,
     true,
     MicrophoneAccess::Status::denied,
     {true, true, false},
     {true, true, true},
     {inputAccessInstruction, fnKeyInstruction, microphoneInstruction},
     "Grant microphone access to continue..."},
    {"everythingGranted",
     true,
     true,
     MicrophoneAccess::Status::authorized,
     {true, true, true},
     {true, true, true},
     {inputAccessInstruction, fnKeyInstruction, microphoneInstruction},
     ""},
};

} // namespace

TEST(OnboardingSteps, eachStepOpensAfterTheOneBeforeIt)
{
    for (const StepCase& c : stepCases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.permissions.trusted = c.inputAccess;
        rig.tap.keyboardHasFn = c.keyboardHasFn;
        rig.microphone.current = c.microphone;
        auto steps = rig.build();
        steps->checkPermissions();
        const QList<OnboardingSteps::Step> shown = steps->steps();
        ASSERT_EQ(shown.size(), 3);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(shown[i].number, i + 1);
            EXPECT_EQ(shown[i].done, c.done[i]);
            EXPECT_EQ(shown[i].active, c.active[i]);
            EXPECT_EQ(shown[i].instruction, QString::fromUtf8(c.instructions[i]));
        }
        EXPECT_EQ(steps->statusText(), QString::fromUtf8(c.status));
        EXPECT_EQ(steps->allGranted(), c.done[0] && c.done[1] && c.done[2]);
    }
}

TEST(OnboardingSteps, titlesDescriptionsAndButtons)
{
    Rig rig;
    const QList<OnboardingSteps::Step> shown = rig.build()->steps();
    EXPECT_EQ(shown[0].title, "Keyboard Access");
    EXPECT_EQ(shown[0].description, "Lets Vumo read the Fn key from your keyboard. Pasting text needs no access.");
    EXPECT_EQ(shown[0].buttonTitle, "How to Join the Group");
    EXPECT_EQ(shown[0].ctrlShiftATitle, "Use Ctrl+Shift+A");
    EXPECT_EQ(shown[1].title, "Fn Key Setup");
    EXPECT_EQ(shown[1].description, "Vumo uses the Fn key as your dictation trigger, so a keyboard must report it.");
    EXPECT_EQ(shown[1].buttonTitle, "Use Another Key");
    EXPECT_EQ(shown[1].ctrlShiftATitle, "Use Ctrl+Shift+A");
    EXPECT_EQ(shown[2].title, "Microphone");
    EXPECT_EQ(shown[2].description, "Vumo needs to hear your voice to transcribe speech.");
    EXPECT_EQ(shown[2].buttonTitle, "Grant Microphone Access");
    EXPECT_TRUE(shown[2].ctrlShiftATitle.isEmpty());
}

TEST(OnboardingSteps, theKeyStepsNameTheKeyThatActsAsFn)
{
    Rig rig;
    rig.store.standard.setString(Settings::fnKeyKey, "KEY_PAUSE");
    rig.tap.keyboardHasFn = false;
    auto steps = rig.build();
    steps->checkPermissions();
    const QList<OnboardingSteps::Step> shown = steps->steps();
    EXPECT_EQ(shown[0].description, "Lets Vumo read the Pause key from your keyboard. Pasting text needs no access.");
    EXPECT_EQ(shown[1].title, "Pause Key Setup");
    EXPECT_EQ(shown[1].instruction, "No connected keyboard reports the Pause key. Connect one, or use another key.");
    EXPECT_EQ(steps->statusText(), "Configure the Pause key to continue...");
}

TEST(OnboardingSteps, choosingCtrlShiftADoesBothKeyStepsAndIsRemembered)
{
    for (const bool inputAccess : {false, true}) {
        SCOPED_TRACE(inputAccess);
        Rig rig;
        rig.permissions.trusted = inputAccess;
        rig.tap.keyboardHasFn = false;
        rig.microphone.current = MicrophoneAccess::Status::notDetermined;
        auto steps = rig.build();
        steps->checkPermissions();
        EXPECT_FALSE(steps->hasFnKey());
        EXPECT_EQ(steps->allSetHint(), "Press Ctrl+Shift+A to dictate, and again to stop.");
        steps->chooseCtrlShiftA();
        EXPECT_TRUE(steps->hasAccessibility());
        EXPECT_TRUE(steps->hasFnKey());
        EXPECT_TRUE(rig.store.settings.useCtrlShiftA());
        EXPECT_EQ(rig.microphone.requests, 1) << "the microphone step opens at once";
        EXPECT_TRUE(rig.build()->hasFnKey()) << "the next onboarding reads the choice";
    }
}

TEST(OnboardingSteps, startsFromWhatRunsAndStartsNothing)
{
    Rig rig;
    auto before = rig.build();
    EXPECT_FALSE(before->hasAccessibility()) << "the key tap is not running yet";
    EXPECT_FALSE(before->hasFnKey());
    EXPECT_TRUE(before->hasMicrophone());
    EXPECT_EQ(rig.tap.startCalls, 0);

    rig.startKeyTap();
    auto after = rig.build();
    EXPECT_TRUE(after->hasAccessibility());
    EXPECT_TRUE(after->hasFnKey());
    EXPECT_EQ(rig.microphone.requests, 0);
}

TEST(OnboardingSteps, grantingInputAccessStartsTheListenerAndAsksForTheMicrophoneOnce)
{
    Rig rig;
    rig.permissions.trusted = false;
    rig.microphone.current = MicrophoneAccess::Status::notDetermined;
    auto steps = rig.build();
    steps->checkPermissions();
    EXPECT_FALSE(steps->hasAccessibility());
    EXPECT_EQ(rig.microphone.requests, 0);

    rig.permissions.trusted = true;
    steps->checkPermissions();
    EXPECT_TRUE(rig.listener.isUsingFnHotkey());
    EXPECT_TRUE(steps->hasAccessibility());
    EXPECT_TRUE(steps->hasFnKey());
    EXPECT_EQ(rig.microphone.requests, 1) << "asked without a press";
    EXPECT_TRUE(steps->micRequested());
    steps->checkPermissions();
    EXPECT_EQ(rig.microphone.requests, 1) << "the poll asks once";

    rig.microphone.answer(true);
    EXPECT_FALSE(steps->hasMicrophone()) << "the answer is taken on the main loop";
    spinOnce();
    EXPECT_TRUE(steps->hasMicrophone());
    EXPECT_TRUE(steps->allGranted());
}

TEST(OnboardingSteps, theFnKeyStepWaitsForAKeyboardThatReportsTheKey)
{
    Rig rig;
    rig.tap.keyboardHasFn = false;
    rig.microphone.current = MicrophoneAccess::Status::denied;
    auto steps = rig.build();
    steps->checkPermissions();
    EXPECT_TRUE(steps->hasAccessibility());
    EXPECT_FALSE(steps->hasFnKey());
    EXPECT_EQ(rig.microphone.requests, 0) << "the microphone comes after the Fn key";

    rig.tap.keyboardHasFn = true; // such a keyboard plugged in
    steps->checkPermissions();
    EXPECT_TRUE(steps->hasFnKey());
    EXPECT_EQ(rig.microphone.requests, 1);

    rig.tap.end(); // the key tap's source went away
    spinOnce();
    rig.tap.startSucceeds = false;
    steps->checkPermissions();
    EXPECT_FALSE(steps->hasAccessibility());
    EXPECT_FALSE(steps->hasFnKey());
    rig.tap.startSucceeds = true;
    steps->checkPermissions();
    EXPECT_TRUE(steps->hasFnKey()) << "the listener is retried on every check";
}

TEST(OnboardingSteps, everyPressOfTheMicrophoneButtonAsksAgain)
{
    Rig rig;
    rig.startKeyTap();
    rig.microphone.current = MicrophoneAccess::Status::denied;
    auto steps = rig.build();
    steps->checkPermissions();
    ASSERT_EQ(rig.microphone.requests, 1);
    rig.microphone.answer(false);
    spinOnce();
    EXPECT_FALSE(steps->hasMicrophone());

    steps->requestMicrophone();
    steps->requestMicrophone();
    EXPECT_EQ(rig.microphone.requests, 3);
    rig.microphone.answer(false);
    spinOnce();
    EXPECT_FALSE(steps->hasMicrophone());

    steps->requestMicrophone(); // a microphone was connected meanwhile
    rig.microphone.answer(true);
    spinOnce();
    EXPECT_TRUE(steps->hasMicrophone());
    EXPECT_EQ(rig.microphone.requests, 4);
}

TEST(OnboardingSteps, anAnswerAfterTheStepsAreGoneIsDropped)
{
    Rig rig;
    rig.microphone.current = MicrophoneAccess::Status::notDetermined;
    auto steps = rig.build();
    steps->requestMicrophone();
    steps.reset();
    rig.microphone.answer(true);
    spinOnce(); // nothing to crash on
    EXPECT_EQ(rig.microphone.requests, 1);
}

TEST(OnboardingSteps, completesTwoSecondsAfterEverythingIsGranted)
{
    Rig rig;
    rig.startKeyTap();
    auto steps = rig.build();
    EXPECT_TRUE(steps->allGranted());
    EXPECT_TRUE(steps->isCompletionPending()) << "granted before the window opened";
    rig.wait(1.9);
    EXPECT_EQ(rig.completions, 0);
    rig.wait(0.1);
    EXPECT_EQ(rig.completions, 1);
    EXPECT_FALSE(steps->isCompletionPending());
    rig.wait(10);
    steps->checkPermissions();
    rig.wait(10);
    EXPECT_EQ(rig.completions, 1) << "once";
}

TEST(OnboardingSteps, aStepLostBeforeTheTwoSecondsCancelsTheCompletion)
{
    Rig rig;
    rig.startKeyTap();
    auto steps = rig.build();
    rig.wait(1.0);
    rig.microphone.current = MicrophoneAccess::Status::denied;
    steps->checkPermissions();
    EXPECT_FALSE(steps->isCompletionPending());
    rig.wait(5);
    EXPECT_EQ(rig.completions, 0);

    rig.microphone.current = MicrophoneAccess::Status::authorized;
    steps->checkPermissions();
    EXPECT_TRUE(steps->isCompletionPending());
    rig.wait(1.9);
    EXPECT_EQ(rig.completions, 0) << "the two seconds start again";
    rig.wait(0.1);
    EXPECT_EQ(rig.completions, 1);
}

TEST(OnboardingSteps, theCompletionChecksAgainWhenItIsDue)
{
    Rig rig;
    rig.startKeyTap();
    auto steps = rig.build();
    rig.wait(1.5);
    rig.microphone.current = MicrophoneAccess::Status::denied; // unplugged between two polls
    rig.wait(0.5);
    EXPECT_EQ(rig.completions, 0);
    EXPECT_FALSE(steps->hasMicrophone());
    EXPECT_FALSE(steps->isCompletionPending());
    EXPECT_EQ(steps->statusText(), "Grant microphone access to continue...");
}

TEST(OnboardingSteps, theFnKeyGuidanceSaysWhatWorksAndWhereToChooseTheKey)
{
    TestSettings store;
    const QString text = OnboardingSteps::fnKeyGuidance(store.settings).text;
    EXPECT_TRUE(text.contains("Many PC keyboards never send the Fn key")) << text.toStdString();
    EXPECT_TRUE(text.contains("Ctrl+Shift+A always works"));
    EXPECT_TRUE(text.contains("(now KEY_FN), set \"vumoFnKey\" to that key's Linux name in " + store.standard.filePath()
                              + ", for example:\n\n{\"vumoFnKey\": {\"string\": \"KEY_PAUSE\"}}\n\n"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("Then quit Vumo and start it again."));
    store.standard.setString(Settings::fnKeyKey, "KEY_WAKEUP");
    EXPECT_TRUE(OnboardingSteps::fnKeyGuidance(store.settings).text.contains("(now KEY_WAKEUP)"));
    EXPECT_TRUE(OnboardingSteps::fnKeyGuidance(store.settings).command.isEmpty());
}
