#include "shell/OnboardingWindowController.h"

#include "shell/OnboardingStepCard.h"
#include "tests/support/EventLoop.h"
#include "tests/support/GuidanceDialogs.h"
#include "tests/support/PermissionFakes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class OnboardingWindowTest : public testing::Test, protected PermissionFakes
{
protected:
    void TearDown() override
    {
        m_controller.reset();
        deleteGuidanceDialogs();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    OnboardingWindowController& controller()
    {
        if (!m_controller)
            m_controller = std::make_unique<OnboardingWindowController>(
                OnboardingWindowController::Collaborators{steps(), store.settings});
        return *m_controller;
    }
    OnboardingView& shown()
    {
        controller().show();
        OnboardingView* window = controller().window();
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *window;
    }
    // Lets the fake clock run `seconds` and whatever it queued.
    void wait(double seconds)
    {
        clock.advance(seconds);
        spinOnce();
    }
    QAbstractButton* button(int step) { return controller().window()->stepCard(step)->button(); }
    QString dialogText(GuidanceDialog* dialog) { return dialog->findChild<QLabel*>()->text(); }

private:
    std::unique_ptr<OnboardingWindowController> m_controller;
};

} // namespace

TEST_F(OnboardingWindowTest, oneFixedWindowBuiltOnTheFirstShowAndBroughtForwardEveryTime)
{
    EXPECT_EQ(controller().window(), nullptr);
    OnboardingView& window = shown();
    EXPECT_EQ(window.windowTitle(), "Vumo Setup");
    EXPECT_EQ(window.size(), QSize(520, 680));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "not resizable";
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    controller().show();
    EXPECT_EQ(controller().window(), &window);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(OnboardingWindowTest, theOneSecondCheckRunsOnlyWhileTheWindowIsShown)
{
    startKeyTap(false);
    OnboardingView& window = shown();
    EXPECT_TRUE(window.isPolling());
    EXPECT_FALSE(window.steps().hasFnKey());
    tap.keyboardHasFn = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.steps().hasFnKey(); }, OnboardingView::pollIntervalMs + 1500));

    QPointer<OnboardingView> closed(&window);
    window.close(); // the close button: nothing is recorded, the window goes with its memory
    EXPECT_FALSE(window.isPolling());
    EXPECT_EQ(controller().window(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, 1000));
    EXPECT_FALSE(store.settings.onboardingComplete());
    controller().show();
    ASSERT_NE(controller().window(), nullptr) << "a fresh window";
    EXPECT_TRUE(controller().window()->isPolling());
}

TEST_F(OnboardingWindowTest, cardsShowEachStepsStateAndOnlyTheActiveButtons)
{
    startKeyTap(false);
    microphone.current = MicrophoneAccess::Status::denied;
    OnboardingView& window = shown();
    EXPECT_FALSE(button(1)->isVisible()) << "done";
    EXPECT_TRUE(button(2)->isVisible());
    EXPECT_EQ(button(2)->text(), "Use Another Key");
    EXPECT_FALSE(button(3)->isVisible()) << "not active yet";
    EXPECT_EQ(window.statusText(), "Configure the Fn key to continue...");
    EXPECT_FALSE(window.showsAllSet());

    tap.keyboardHasFn = true;
    window.steps().checkPermissions();
    EXPECT_FALSE(button(2)->isVisible());
    EXPECT_TRUE(button(3)->isVisible());
    EXPECT_EQ(window.statusText(), "Grant microphone access to continue...");
}

TEST_F(OnboardingWindowTest, theMicrophoneButtonAsksAgainOnEveryPress)
{
    startKeyTap();
    microphone.current = MicrophoneAccess::Status::denied;
    OnboardingView& window = shown();
    window.steps().checkPermissions();
    const int asked = microphone.requests;
    QTest::mouseClick(button(3), Qt::LeftButton);
    QTest::mouseClick(button(3), Qt::LeftButton);
    EXPECT_EQ(microphone.requests, asked + 2);
    microphone.answer(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.showsAllSet(); }, 1000));
    EXPECT_FALSE(button(3)->isVisible());
}

TEST_F(OnboardingWindowTest, withoutInputAccessTheGuidanceOpensByItselfOnceEverInFrontThenOnlyOnThePress)
{
    permissions.trusted = false;
    OnboardingView& window = shown();
    ASSERT_EQ(shownGuidanceDialogs().size(), 1) << "when the window comes on screen";
    GuidanceDialog* dialog = shownGuidanceDialogs().at(0);
    EXPECT_TRUE(dialogText(dialog).contains(permissions.howToGrant()));
    EXPECT_EQ(dialog->parentWidget(), &window) << "kept above the window";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }, 1000))
        << "the focus is on the dialog, not left behind it";
    EXPECT_TRUE(store.settings.inputGroupGuidanceShown());
    delete dialog;

    controller().show();
    EXPECT_TRUE(shownGuidanceDialogs().isEmpty()) << "shown again: no second dialog by itself";
    window.close();
    OnboardingWindowController later({steps(), store.settings}); // the next launch
    later.show();
    EXPECT_TRUE(shownGuidanceDialogs().isEmpty()) << "nor at a later launch";

    QTest::mouseClick(later.window()->stepCard(1)->button(), Qt::LeftButton);
    EXPECT_EQ(shownGuidanceDialogs().size(), 1) << "its button opens it every time";
}

TEST_F(OnboardingWindowTest, thePollStopsWhileTheWindowIsMinimised)
{
    tap.startSucceeds = false; // every check retries the listener
    OnboardingView& window = shown();
    ASSERT_TRUE(window.isPolling());
    window.showMinimized();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isPolling(); }, 1000));
    const int starts = tap.startCalls;
    QTest::qWait(OnboardingView::pollIntervalMs + 300);
    EXPECT_EQ(tap.startCalls, starts) << "no check while minimised";
    window.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isPolling(); }, 1000));
}

TEST_F(OnboardingWindowTest, theFnKeyButtonExplainsTheFallbackAndTheSetting)
{
    startKeyTap(false);
    shown();
    EXPECT_TRUE(shownGuidanceDialogs().isEmpty()) << "input access needs no guidance";
    QTest::mouseClick(button(2), Qt::LeftButton);
    ASSERT_EQ(shownGuidanceDialogs().size(), 1);
    EXPECT_EQ(dialogText(shownGuidanceDialogs().at(0)), OnboardingSteps::fnKeyGuidance(store.settings).text);
    EXPECT_EQ(shownGuidanceDialogs().at(0)->copyButton(), nullptr);
}

TEST_F(OnboardingWindowTest, everythingGrantedAtLaunchShowsAllSetAndCompletesTwoSecondsLater)
{
    startKeyTap();
    OnboardingView& window = shown();
    QPointer<OnboardingView> watched(&window);
    EXPECT_TRUE(window.showsAllSet());
    EXPECT_TRUE(window.statusText().isEmpty());
    for (int step = 1; step <= 3; ++step)
        EXPECT_TRUE(window.stepCard(step)->step().done);
    wait(1.9);
    EXPECT_FALSE(store.settings.onboardingComplete());
    wait(0.1);
    EXPECT_TRUE(store.settings.onboardingComplete());
    EXPECT_EQ(controller().window(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull()) << "the window is gone";

    store.settings.setOnboardingComplete(false);
    controller().show();
    ASSERT_NE(controller().window(), nullptr) << "a fresh window";
    EXPECT_FALSE(controller().window()->steps().micRequested());
}

TEST_F(OnboardingWindowTest, aMicrophoneLostBeforeTheTwoSecondsKeepsTheWindowOpen)
{
    startKeyTap();
    OnboardingView& window = shown();
    wait(1.5);
    microphone.current = MicrophoneAccess::Status::denied;
    wait(0.5);
    EXPECT_FALSE(store.settings.onboardingComplete());
    EXPECT_EQ(controller().window(), &window);
    EXPECT_FALSE(window.showsAllSet());
    EXPECT_EQ(window.statusText(), "Grant microphone access to continue...");
}

TEST_F(OnboardingWindowTest, screenshots)
{
    permissions.trusted = false;
    OnboardingView& window = shown();
    for (GuidanceDialog* dialog : shownGuidanceDialogs())
        delete dialog;
    EXPECT_FALSE(saveScreenshot(window, "onboarding-first-step").isEmpty());

    permissions.trusted = true;
    tap.keyboardHasFn = false;
    window.steps().checkPermissions();
    EXPECT_FALSE(saveScreenshot(window, "onboarding-fn-key-step").isEmpty());

    microphone.current = MicrophoneAccess::Status::denied;
    tap.keyboardHasFn = true;
    window.steps().checkPermissions();
    EXPECT_FALSE(saveScreenshot(window, "onboarding-microphone-step").isEmpty());

    microphone.answer(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.showsAllSet(); }, 1000));
    QTest::qWait(120); // the all-set view rising and fading in
    EXPECT_FALSE(saveScreenshot(window, "onboarding-all-set-entering").isEmpty());
    QTest::qWait(300);
    EXPECT_FALSE(saveScreenshot(window, "onboarding-all-set").isEmpty());
    if (QGuiApplication::platformName() == "xcb") {
        // Run by hand on the test display: the window with the window manager's frame and title.
        QTest::qWait(300);
        const QPixmap screen
            = window.screen()->grabWindow(0, window.frameGeometry().x(), window.frameGeometry().y(),
                                          window.frameGeometry().width(), window.frameGeometry().height());
        EXPECT_TRUE(screen.save(screenshotDirectory() + "/onboarding-window-x11.png"));
    }

    GuidanceDialog dialog(OnboardingSteps::fnKeyGuidance(store.settings));
    EXPECT_FALSE(saveScreenshot(dialog, "onboarding-fn-key-guidance").isEmpty());
}
