#include "ui/Spring.h"

#include "ui/AnimationClock.h"
#include "ui/SpringAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

struct SpringCase
{
    const char* name;
    Spring::Parameters spring;
    Spring::State from;
    double target;
};

// The springs the views use, and one of each damping regime.
const SpringCase springs[] = {
    {"dotLevel", Spring::fromMassStiffness(1, 300, 15), {0, 0}, 1},
    {"barSwitch", Spring::fromResponse(0.4, 0.75), {0, 0}, 1},
    {"critical", Spring::fromMassStiffness(1, 100, 20), {2, -3}, -1},
    {"overdamped", Spring::fromMassStiffness(2, 50, 40), {0, 5}, 3},
    {"heavyUnderdamped", Spring::fromMassStiffness(3, 200, 4), {10, 0}, 0},
};

// An independent solution of m x'' = -k (x - target) - c x': fourth-order Runge-Kutta in tiny steps.
Spring::State integrate(const Spring::Parameters& p, Spring::State s, double target, double seconds)
{
    const double dt = 1e-4;
    auto acceleration = [&](double x, double v) { return (-p.stiffness * (x - target) - p.damping * v) / p.mass; };
    for (double t = 0; t < seconds - 1e-12; t += dt) {
        const double h = std::min(dt, seconds - t);
        const double k1x = s.velocity, k1v = acceleration(s.position, s.velocity);
        const double k2x = s.velocity + h / 2 * k1v, k2v = acceleration(s.position + h / 2 * k1x, k2x);
        const double k3x = s.velocity + h / 2 * k2v, k3v = acceleration(s.position + h / 2 * k2x, k3x);
        const double k4x = s.velocity + h * k3v, k4v = acceleration(s.position + h * k3x, k4x);
        s.position += h / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
        s.velocity += h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
    }
    return s;
}

} // namespace

TEST(Spring, responseFormGivesStiffnessAndDampingOfMassOne)
{
    const Spring::Parameters p = Spring::fromResponse(0.4, 0.75);
    const double omega = 2 * std::numbers::pi / 0.4;
    EXPECT_DOUBLE_EQ(p.mass, 1);
    EXPECT_NEAR(p.stiffness, omega * omega, 1e-9);
    EXPECT_NEAR(p.damping / (2 * std::sqrt(p.stiffness * p.mass)), 0.75, 1e-12); // the damping fraction
}

TEST(Spring, stepMatchesTheEquationOfMotionInEveryDampingRegime)
{
    for (const SpringCase& c : springs) {
        SCOPED_TRACE(c.name);
        for (double t : {0.0, 0.016, 0.1, 0.35, 1.0, 2.5}) {
            const Spring::State exact = Spring::step(c.spring, c.from, c.target, t);
            const Spring::State numeric = integrate(c.spring, c.from, c.target, t);
            EXPECT_NEAR(exact.position, numeric.position, 1e-6) << "t=" << t;
            EXPECT_NEAR(exact.velocity, numeric.velocity, 1e-5) << "t=" << t;
        }
    }
}

TEST(Spring, dotSpringFollowsTheTextbookUnderdampedCurve)
{
    // From rest at 0 towards 1: x(t) = 1 - e^(-zeta w0 t) (cos wd t + zeta w0 / wd sin wd t).
    const double w0 = std::sqrt(300.0);
    const double zeta = 15 / (2 * w0);
    const double wd = w0 * std::sqrt(1 - zeta * zeta);
    for (double t : {0.02, 0.05, 0.12, 0.3}) {
        const double expected
            = 1 - std::exp(-zeta * w0 * t) * (std::cos(wd * t) + zeta * w0 / wd * std::sin(wd * t));
        EXPECT_NEAR(Spring::step(Spring::fromMassStiffness(1, 300, 15), {0, 0}, 1, t).position, expected, 1e-12);
    }
}

TEST(Spring, framesOfAnyLengthLandOnTheSameCurve)
{
    for (const SpringCase& c : springs) {
        SCOPED_TRACE(c.name);
        Spring::State stepped = c.from;
        for (int frame = 0; frame < 45; ++frame)
            stepped = Spring::step(c.spring, stepped, c.target, frame % 3 == 0 ? 0.05 : 1.0 / 60);
        const double total = 15 * 0.05 + 30.0 / 60;
        const Spring::State once = Spring::step(c.spring, c.from, c.target, total);
        EXPECT_NEAR(stepped.position, once.position, 1e-9);
        EXPECT_NEAR(stepped.velocity, once.velocity, 1e-9);
    }
}

TEST(SpringAnimation, keepsItsVelocityWhenRetargetedAndRestsOnTheTarget)
{
    AnimationClock clock(AnimationClock::Mode::manual);
    const Spring::Parameters dot = Spring::fromMassStiffness(1, 300, 15);
    SpringAnimation value(dot, 0, clock);
    value.setTarget(1);
    EXPECT_TRUE(clock.isRunning());
    for (int i = 0; i < 3; ++i)
        clock.advance(1.0 / 60);
    const Spring::State midFlight{value.value(), value.velocity()};
    EXPECT_GT(midFlight.velocity, 0);
    value.setTarget(0.2);
    clock.advance(1.0 / 60);
    const Spring::State expected = Spring::step(dot, midFlight, 0.2, 1.0 / 60);
    EXPECT_NEAR(value.value(), expected.position, 1e-12);
    EXPECT_NEAR(value.velocity(), expected.velocity, 1e-12);
    int frames = 0;
    while (clock.isRunning() && frames < 600) {
        clock.advance(1.0 / 60);
        ++frames;
    }
    EXPECT_FALSE(clock.isRunning());
    EXPECT_FALSE(value.isMoving());
    EXPECT_EQ(value.value(), 0.2);
    EXPECT_EQ(value.velocity(), 0);
}

TEST(SpringAnimation, aTargetAlreadyReachedOrAJumpNeedsNoFrames)
{
    AnimationClock clock(AnimationClock::Mode::manual);
    SpringAnimation value(Spring::fromResponse(0.4, 0.75), 0.5, clock);
    value.setTarget(0.5);
    EXPECT_FALSE(clock.isRunning());
    value.setTarget(1);
    clock.advance(1.0 / 60);
    value.setValue(0);
    EXPECT_FALSE(clock.isRunning());
    EXPECT_EQ(value.value(), 0);
    EXPECT_EQ(value.target(), 0);
}
