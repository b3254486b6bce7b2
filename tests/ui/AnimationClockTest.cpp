#include "ui/AnimationClock.h"

#include "ui/SpringAnimation.h"
#include "ui/Tween.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// x(s) of the cubic Bezier (0.42, 0) (0.58, 1), solved for the curve's y at time fraction `x`.
double easeInOutAt(double x)
{
    auto bezier = [](double a, double b, double s) { return 3 * a * s * (1 - s) * (1 - s) + 3 * b * s * s * (1 - s) + s * s * s; };
    double low = 0;
    double high = 1;
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        (bezier(0.42, 0.58, mid) < x ? low : high) = mid;
    }
    return bezier(0.0, 1.0, (low + high) / 2);
}

} // namespace

TEST(AnimationClock, theTimerRunsOnlyWhileSomethingMoves)
{
    AnimationClock clock;
    SpringAnimation value(Spring::fromResponse(0.1, 1.0), 0, clock);
    EXPECT_FALSE(clock.isRunning());
    value.setTarget(1);
    EXPECT_TRUE(clock.isRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !clock.isRunning(); }, 2000));
    EXPECT_EQ(value.value(), 1);
    const quint64 framesAtRest = clock.frameCount();
    EXPECT_GT(framesAtRest, 3u);
    QTest::qWait(150); // about nine frames' time: none may run
    EXPECT_EQ(clock.frameCount(), framesAtRest);
}

TEST(AnimationClock, aBeatRunsTheFrameAtOnceOnlyAtTheReducedPace)
{
    AnimationClock clock;
    Tween meter(0, clock);
    meter.setPace(AnimationClock::Pace::reduced);
    meter.animateTo(1, 10);
    const quint64 before = clock.frameCount();
    clock.frameOnBeat();
    EXPECT_EQ(clock.frameCount(), before + 1);

    // Anything at the full pace has frames of its own, often enough: the beat adds none.
    Tween hover(0, clock);
    hover.animateTo(1, 10);
    clock.frameOnBeat();
    EXPECT_EQ(clock.frameCount(), before + 1);

    AnimationClock manual(AnimationClock::Mode::manual);
    Tween manualMeter(0, manual);
    manualMeter.setPace(AnimationClock::Pace::reduced);
    manualMeter.animateTo(1, 10);
    manual.frameOnBeat();
    EXPECT_EQ(manual.frameCount(), 0u);
}

TEST(Tween, easesInAndOutAlongTheCubicBezier)
{
    AnimationClock clock(AnimationClock::Mode::manual);
    Tween tween(10, clock);
    tween.animateTo(20, 0.4);
    double elapsed = 0;
    for (double fraction : {0.1, 0.25, 0.5, 0.8}) {
        clock.advance(fraction * 0.4 - elapsed);
        elapsed = fraction * 0.4;
        EXPECT_NEAR(tween.value(), 10 + 10 * easeInOutAt(fraction), 1e-3) << fraction;
    }
    clock.advance(0.2);
    EXPECT_EQ(tween.value(), 20);
    EXPECT_FALSE(clock.isRunning());
}

TEST(Tween, waitsOutItsDelayAndRepeatsBackAndForth)
{
    AnimationClock clock(AnimationClock::Mode::manual);
    Tween shimmer(0, clock);
    shimmer.animateTo(1, 0.6, Tween::easeInOut(), 0.72, Tween::Repeat::autoReverseForever);
    clock.advance(0.7);
    EXPECT_EQ(shimmer.value(), 0);
    clock.advance(0.02 + 0.6);
    EXPECT_NEAR(shimmer.value(), 1, 1e-9);
    clock.advance(0.3);
    EXPECT_NEAR(shimmer.value(), 0.5, 1e-3);
    clock.advance(0.3);
    EXPECT_NEAR(shimmer.value(), 0, 1e-9);
    EXPECT_TRUE(clock.isRunning());
    shimmer.setValue(0);
    EXPECT_FALSE(clock.isRunning());
}

TEST(AnimationClock, animationsMayEndOrStartOthersDuringAFrame)
{
    AnimationClock clock(AnimationClock::Mode::manual);
    auto doomed = std::make_unique<Tween>(0, clock);
    Tween killer(0, clock);
    Tween follower(0, clock);
    doomed->animateTo(1, 1.0);
    killer.animateTo(1, 0.1);
    QObject::connect(&killer, &Tween::finished, [&] {
        doomed.reset();
        follower.animateTo(1, 0.1);
    });
    clock.advance(0.1);
    EXPECT_FALSE(doomed);
    EXPECT_TRUE(follower.isMoving());
    EXPECT_EQ(follower.value(), 0); // starts on the next frame
    clock.advance(0.1);
    EXPECT_EQ(follower.value(), 1);
    EXPECT_FALSE(clock.isRunning());
}

TEST(AnimationClock, keepsTheReducedPaceOnlyWhileNothingElseMoves)
{
    AnimationClock clock(AnimationClock::Mode::manual);
    Tween meter(0, clock);
    meter.setPace(AnimationClock::Pace::reduced);
    meter.animateTo(1, 10);
    EXPECT_EQ(clock.frameInterval(), AnimationClock::reducedFrameMs);

    // The switch spring wakes and settles within a frame: full pace until then.
    SpringAnimation switchSpring(Spring::fromResponse(0.1, 1.0), 0, clock);
    switchSpring.setTarget(1);
    EXPECT_EQ(clock.frameInterval(), AnimationClock::frameMs);
    while (switchSpring.isMoving())
        clock.advance(1.0 / 60);
    EXPECT_EQ(clock.frameInterval(), AnimationClock::reducedFrameMs);

    // A tween that goes while moving, and a pace changed while moving.
    auto hover = std::make_unique<Tween>(0, clock);
    hover->animateTo(1, 1);
    EXPECT_EQ(clock.frameInterval(), AnimationClock::frameMs);
    hover.reset();
    EXPECT_EQ(clock.frameInterval(), AnimationClock::reducedFrameMs);
    meter.setPace(AnimationClock::Pace::full);
    EXPECT_EQ(clock.frameInterval(), AnimationClock::frameMs);
    meter.setValue(0);
    meter.setPace(AnimationClock::Pace::reduced);
    switchSpring.setTarget(0);
    EXPECT_EQ(clock.frameInterval(), AnimationClock::frameMs);
    EXPECT_TRUE(clock.isRunning());
}
