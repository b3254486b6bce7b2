#include "shell/FloatingBarView.h"

#include "shell/FloatingBarFigures.h"
#include "tests/engine/RecordingManagerTestRig.h"
#include "tests/support/FakeAudioInput.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

using State = RecordingManager::State;

// The bar on a real recording manager (fed microphone, stand-in service) and a frame clock the test turns.
class FloatingBarViewTest : public testing::Test
{
protected:
    FloatingBarViewTest()
    {
        bar.resize(240, 50);
        bar.setComposited(false);
        bar.show();
    }

    void runFrames(double seconds)
    {
        for (double t = 0; t < seconds; t += 1.0 / 60)
            frames.advance(1.0 / 60);
        spinOnce();
    }
    void becomeActive(State state)
    {
        rig.manager.setState(state);
        spinOnce();
        bar.resize(392, 60);
        runFrames(1.0);
    }
    QRect regionBounds() const { return bar.visibleRegion().boundingRect(); }

    FakeAudioInput input;
    FakeClock clock;
    RecordingRig rig{input, clock};
    AnimationClock frames{AnimationClock::Mode::manual};
    FloatingBarView bar{rig.manager, rig.levels, nullptr, frames};
};

} // namespace

TEST_F(FloatingBarViewTest, idleShowsThePillAndTheHintOnlyWhileHovered)
{
    EXPECT_EQ(regionBounds(), QRect(95, 21, 50, 8));
    EXPECT_FALSE(frames.isRunning());
    EXPECT_FALSE(saveScreenshot(bar, "bar-idle-offscreen").isEmpty());
    bar.setHovering(true);
    runFrames(0.1);
    EXPECT_GT(bar.hoverFraction(), 0.2);
    EXPECT_LT(bar.hoverFraction(), 0.8);
    runFrames(0.11);
    EXPECT_EQ(bar.hoverFraction(), 1);
    EXPECT_FALSE(frames.isRunning());
    // The hint fits the 240 wide panel with its padding.
    EXPECT_LE(bar.hintSize().width() + 32, 240);
    EXPECT_TRUE(QRect(0, 0, 240, 50).contains(regionBounds()));
    EXPECT_GT(regionBounds().width(), 200);
    EXPECT_FALSE(saveScreenshot(bar, "bar-hover-offscreen").isEmpty());
    bar.setHovering(false);
    runFrames(0.25);
    EXPECT_EQ(regionBounds(), QRect(95, 21, 50, 8));
}

TEST_F(FloatingBarViewTest, theHintNamesTheKeyThatWorksAsItComesUpAndFitsThePanel)
{
    KeyboardAccess access; // nothing reads the trigger key: Ctrl+Shift+A
    bar.setKeySource([&] { return keySetup(access); });
    EXPECT_EQ(bar.hint().key, "fn") << "nothing read before the hint comes up";
    bar.setHovering(true);
    EXPECT_EQ(bar.hint().start + bar.hint().key + bar.hint().end, "Click or Ctrl+Shift+A to dictate");
    EXPECT_EQ(bar.hint().key, "Ctrl+Shift+A");
    EXPECT_LE(bar.hintSize().width() + 32, 240);
    runFrames(0.25);
    EXPECT_FALSE(saveScreenshot(bar, "bar-hover-ctrl-shift-a").isEmpty());
    bar.setHovering(false);

    access.tap = KeyboardAccess::Tap::x11;
    access.triggerKeyReported = true;
    access.triggerKey = "KEY_PAUSE";
    bar.setHovering(true);
    EXPECT_EQ(bar.hint().start + bar.hint().key + bar.hint().end, "Click or hold Pause to start dictating");
    access.triggerKey = "KEY_FN";
    bar.setHovering(false);
    bar.setHovering(true);
    EXPECT_EQ(bar.hint().start + bar.hint().key + bar.hint().end, "Click or hold fn to start dictating");
}

TEST_F(FloatingBarViewTest, aCompositorLetsThePaddingTakeThePointer)
{
    bar.setComposited(true);
    EXPECT_EQ(regionBounds(), QRect(79, 13, 82, 24));
}

TEST_F(FloatingBarViewTest, aClickOnTheIdlePillStartsARecordingAndTheCapsuleSpringsIn)
{
    rig.workspace.frontmost = QStringLiteral("firefox");
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(120, 25));
    spinOnce();
    EXPECT_EQ(rig.manager.state(), State::recording);
    EXPECT_EQ(bar.shownState(), State::recording);
    bar.resize(392, 60);
    runFrames(0.1);
    const double early = bar.switchProgress();
    EXPECT_GT(early, 0.1);
    EXPECT_LT(early, 1.0);
    runFrames(1.0);
    EXPECT_EQ(bar.switchProgress(), 1);
    EXPECT_EQ(regionBounds(), QRect(15, 7, 362, 46));
    EXPECT_FALSE(frames.isRunning()); // levels still: nothing moves
    rig.manager.cancelRecording();
}

TEST_F(FloatingBarViewTest, dotsSpringToTheLevelsAndStopsWorks)
{
    becomeActive(State::idle);
    rig.manager.startRecording();
    spinOnce();
    runFrames(1.0);
    const QList<double> levels = {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 1.0};
    emit rig.levels.dotLevelsChanged(levels);
    runFrames(0.05);
    EXPECT_GT(bar.dotLevel(9), 0.1);
    EXPECT_LT(bar.dotLevel(9), 1.0);
    runFrames(1.5);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(bar.dotLevel(i), levels[i]) << i;
    EXPECT_FALSE(saveScreenshot(bar, "bar-recording-offscreen").isEmpty());
    input.feed(std::vector<float>(48000, 0.01f));
    clock.advance(0.5);
    const FloatingBarFigures::ActiveLayout layout = FloatingBarFigures::activeLayout(bar.size());
    QTest::mouseClick(&bar, Qt::LeftButton, {}, layout.stop.center().toPoint());
    EXPECT_EQ(rig.manager.state(), State::recording); // set on the next turn
    spinOnce();
    EXPECT_EQ(rig.manager.state(), State::transcribing);
    EXPECT_TRUE(rig.waitForIdleAfterTranscribing());
}

TEST_F(FloatingBarViewTest, cancelEndsTheRecording)
{
    rig.manager.startRecording();
    spinOnce();
    bar.resize(392, 60);
    runFrames(1.0);
    const FloatingBarFigures::ActiveLayout layout = FloatingBarFigures::activeLayout(bar.size());
    QTest::mouseClick(&bar, Qt::LeftButton, {}, layout.cancel.center().toPoint());
    spinOnce();
    EXPECT_EQ(rig.manager.state(), State::idle);
    EXPECT_TRUE(rig.recordingFiles().isEmpty());
}

TEST_F(FloatingBarViewTest, theCancelAndStopIconsSayWhatTheyDoInATooltip)
{
    becomeActive(State::recording);
    const FloatingBarFigures::ActiveLayout layout = FloatingBarFigures::activeLayout(bar.size());
    for (const auto& [point, text] : {std::pair(layout.cancel.center().toPoint(), QString("Cancel")),
                                      std::pair(layout.stop.center().toPoint(), QString("Stop"))}) {
        QHelpEvent help(QEvent::ToolTip, point, bar.mapToGlobal(point));
        QApplication::sendEvent(&bar, &help);
        EXPECT_EQ(QToolTip::text(), text);
    }
}

TEST_F(FloatingBarViewTest, transcribingShimmersLeftToRightAndIgnoresTheButtons)
{
    becomeActive(State::recording);
    rig.manager.setState(State::transcribing);
    spinOnce();
    runFrames(0.3);
    // The wave runs from the left, 0.08 s a dot.
    EXPECT_GT(bar.shimmerPhase(0), 0.3);
    EXPECT_GT(bar.shimmerPhase(3), 0);
    EXPECT_EQ(bar.shimmerPhase(5), 0);
    EXPECT_EQ(bar.shimmerPhase(9), 0);
    runFrames(0.5);
    EXPECT_GT(bar.shimmerPhase(9), 0);
    EXPECT_TRUE(frames.isRunning());
    const FloatingBarFigures::ActiveLayout layout = FloatingBarFigures::activeLayout(bar.size());
    const qsizetype logged = rig.log.lines().size();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, layout.stop.center().toPoint());
    QTest::mouseClick(&bar, Qt::LeftButton, {}, layout.cancel.center().toPoint());
    spinOnce();
    EXPECT_EQ(rig.log.lines().size(), logged); // neither reached the manager
    EXPECT_EQ(rig.manager.state(), State::transcribing);
    EXPECT_FALSE(saveScreenshot(bar, "bar-transcribing-offscreen").isEmpty());
    rig.manager.setState(State::recording);
    spinOnce();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(bar.shimmerPhase(i), 0) << i; // at once, without animation
    EXPECT_EQ(bar.switchProgress(), 1); // recording <-> transcribing does not spring
}

TEST_F(FloatingBarViewTest, returningToIdleSwapsTheCapsuleForThePillAndTheClockStops)
{
    becomeActive(State::recording);
    rig.manager.setState(State::idle);
    spinOnce();
    bar.resize(240, 50);
    runFrames(1.5);
    EXPECT_EQ(bar.switchProgress(), 0);
    EXPECT_EQ(regionBounds(), QRect(95, 21, 50, 8));
    EXPECT_FALSE(frames.isRunning());
}
