#include "shell/RecordingOverlayController.h"

#include "shell/FloatingBarView.h"
#include "tests/shell/OverlayRig.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using State = RecordingManager::State;

class RecordingOverlayControllerTest : public testing::Test, protected OverlayRig
{
protected:
    RecordingOverlayControllerTest()
        : OverlayRig({10, 10})
    { }

    [[nodiscard]] bool waitForGeometry(const QRect& frame)
    {
        return QTest::qWaitFor([&] { return controller.overlayPanel()->geometry() == frame; }, 3000);
    }
};

} // namespace

TEST_F(RecordingOverlayControllerTest, nothingIsBuiltOrAskedForBeforeShow)
{
    controller.updateState(State::recording);
    spinOnce();
    EXPECT_EQ(controller.overlayPanel(), nullptr);
    EXPECT_EQ(controller.currentScreen(), QGuiApplication::primaryScreen());
    EXPECT_EQ(managerReads, 0);
    EXPECT_EQ(mouse.startCalls, 0);
}

TEST_F(RecordingOverlayControllerTest, showIsIdempotentAndPlacesTheIdlePanel)
{
    controller.show();
    FloatingBarView* panel = controller.overlayPanel();
    ASSERT_NE(panel, nullptr);
    controller.show();
    EXPECT_EQ(controller.overlayPanel(), panel);
    EXPECT_EQ(managerReads, 1);
    EXPECT_EQ(mouse.startCalls, 1);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), placed({240, 50}));
    EXPECT_TRUE(panel->windowFlags().testFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                               | Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(panel->isComposited());
}

TEST_F(RecordingOverlayControllerTest, stateChangesResizeAroundTheSameCentreAndAskForTheCompositor)
{
    controller.show();
    FloatingBarView* panel = controller.overlayPanel();
    compositor.active = false;
    controller.updateState(State::recording);
    EXPECT_EQ(panel->geometry().size(), QSize(240, 50)); // on a later turn
    ASSERT_TRUE(waitForGeometry(placed({392, 60})));
    EXPECT_FALSE(panel->isComposited());
    EXPECT_EQ(panel->geometry().center().x(), placed({240, 50}).center().x());
    controller.updateState(State::transcribing);
    spinOnce();
    EXPECT_EQ(controller.panelSize(), QSize(392, 60));
    controller.updateState(State::idle);
    EXPECT_TRUE(waitForGeometry(placed({240, 50})));
}

TEST_F(RecordingOverlayControllerTest, aClickOnTheSameScreenDoesNotMoveThePanel)
{
    controller.show();
    const QRect before = controller.overlayPanel()->geometry();
    pointer = QPoint(300, 300);
    mouse.clickElsewhere();
    spinOnce();
    EXPECT_EQ(controller.overlayPanel()->geometry(), before);
}

TEST_F(RecordingOverlayControllerTest, controllerGoneBeforeItsQueuedUpdateRunsIsHarmless)
{
    auto doomed = std::make_unique<RecordingOverlayController>(collaborators());
    doomed->updateState(State::recording);
    doomed.reset();
    spinOnce();
}
