// Runs on a display of two monitors side by side ($VUMO_TEST_DISPLAY_TWO_MONITORS): real clicks, seen by
// the X11 mouse monitor, take the panel from one monitor to the other.
#include "shell/PanelPlacement.h"

#include "tests/shell/PanelX11Fixture.h"

namespace {

class PanelOnTwoMonitorsTest : public PanelX11Test
{
protected:
    void SetUp() override
    {
        PanelX11Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QList<QScreen*> screens = QGuiApplication::screens();
        ASSERT_EQ(screens.size(), 2) << qPrintable(display) << " does not show two monitors";
        left = screens[0];
        right = screens[1];
        ASSERT_EQ(right->geometry().topLeft(), left->geometry().topRight() + QPoint(1, 0)) << "not side by side";
    }
    // Another client's window on the right monitor, the panel shown on the left one (under the pointer).
    [[nodiscard]] bool showOnTheLeftBesideATargetOnTheRight()
    {
        if (!target.start(display, right->availableGeometry().adjusted(100, 100, -100, -300)))
            return false;
        user.moveTo(left->geometry().center());
        return showPanel();
    }
    // Clicks at `at` and waits until the panel stands placed on `screen` with `size`.
    [[nodiscard]] bool clickTakesThePanelTo(const QPoint& at, const QScreen* screen, const QSize& size)
    {
        user.click(at);
        return target.waitFor([&] { return panelFrame() == PanelPlacement::frame(size, screen->availableGeometry()); });
    }

    QScreen* left = nullptr;
    QScreen* right = nullptr;
};

} // namespace

TEST_F(PanelOnTwoMonitorsTest, aClickInAWindowOnTheOtherMonitorMovesThePanelThereWithItsSize)
{
    ASSERT_TRUE(showOnTheLeftBesideATargetOnTheRight());
    const QSize size = panelFrame().size();
    EXPECT_EQ(panelFrame(), PanelPlacement::frame(size, left->availableGeometry()));
    EXPECT_EQ(controller.currentScreen(), left);

    const QPoint inTarget = right->geometry().center();
    ASSERT_TRUE(clickTakesThePanelTo(inTarget, right, size));
    EXPECT_EQ(controller.currentScreen(), right);
    EXPECT_EQ(target.clicks(), QList<QPoint>{inTarget}); // the click was the other window's
}

TEST_F(PanelOnTwoMonitorsTest, whileRecordingTheGrownPanelFollowsClicksToEitherMonitor)
{
    ASSERT_TRUE(showOnTheLeftBesideATargetOnTheRight());
    rig.manager.startRecording();
    ASSERT_TRUE(target.waitFor([&] { return rig.manager.state() == RecordingManager::State::recording; }));
    ASSERT_TRUE(waitForPanelSize(RecordingOverlayController::activeSize));

    EXPECT_TRUE(clickTakesThePanelTo(right->geometry().center(), right, RecordingOverlayController::activeSize));
    EXPECT_TRUE(clickTakesThePanelTo(left->geometry().center(), left, RecordingOverlayController::activeSize));
    EXPECT_EQ(rig.manager.state(), RecordingManager::State::recording);
    rig.manager.cancelRecording();
}
