// Runs on the offscreen platform with two screens side by side (TwoScreens.json).
#include "shell/RecordingOverlayController.h"

#include "shell/FloatingBarView.h"
#include "tests/shell/OverlayRig.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using State = RecordingManager::State;

class TwoScreensTest : public testing::Test, protected OverlayRig
{
protected:
    TwoScreensTest()
        : OverlayRig({640, 400})
    { }

    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "run with the offscreen platform's TwoScreens.json";
        controller.show();
    }
    QScreen* screen(int index) const { return QGuiApplication::screens().at(index); }
    QRect geometry() const { return controller.overlayPanel()->geometry(); }
    // Milliseconds until the panel stands at `frame`; -1 when it never does.
    qint64 millisecondsUntilAt(const QRect& frame)
    {
        QElapsedTimer timer;
        timer.start();
        return QTest::qWaitFor([&] { return geometry() == frame; }, 3000) ? timer.elapsed() : -1;
    }
};

} // namespace

TEST_F(TwoScreensTest, aClickOnTheOtherScreenMovesThePanelThereWithItsSize)
{
    EXPECT_EQ(geometry(), placed({240, 50}, 0));
    pointer = QPoint(2000, 600);
    mouse.clickElsewhere();
    EXPECT_EQ(controller.currentScreen(), screen(1));
    const qint64 took = millisecondsUntilAt(placed({240, 50}, 1));
    EXPECT_GE(took, 200); // eased over 0.3 s, not a jump
    const QRect there = geometry();
    pointer = QPoint(3000, 200);
    mouse.clickElsewhere();
    QTest::qWait(50);
    EXPECT_EQ(geometry(), there); // same screen: no move
}

TEST_F(TwoScreensTest, aStateChangeBringsThePanelToThePointersScreen)
{
    pointer = QPoint(1500, 900);
    controller.updateState(State::recording);
    EXPECT_GE(millisecondsUntilAt(placed({392, 60}, 1)), 250);
    EXPECT_EQ(controller.currentScreen(), screen(1));
}

TEST_F(TwoScreensTest, aPointerOffEveryScreenUsesThePrimaryScreen)
{
    pointer = QPoint(2000, 50); // above the right screen's top edge
    EXPECT_EQ(controller.screenWithMouse(), QGuiApplication::primaryScreen());
}

TEST_F(TwoScreensTest, screenChangesReplaceThePanelAtOnceKeepingItsSize)
{
    pointer = QPoint(2000, 600);
    controller.repositionForScreenChange();
    EXPECT_EQ(geometry(), placed({240, 50}, 1));
}
