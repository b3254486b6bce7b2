#pragma once

// A damped spring pulling a value towards a target: x'' = (-stiffness (x - target) - damping x') / mass.
// Plain maths, no clock: SpringAnimation runs it on the animation clock.
class Spring
{
public:
    struct Parameters
    {
        double mass = 1;
        double stiffness = 100;
        double damping = 20;
    };
    struct State
    {
        double position = 0;
        double velocity = 0;
    };

    // `response`: the period in seconds of the undamped oscillation; `dampingFraction`: 1 is critical
    // damping, below 1 overshoots. Mass 1.
    static Parameters fromResponse(double response, double dampingFraction);
    static Parameters fromMassStiffness(double mass, double stiffness, double damping);

    // The exact state `seconds` after `from`, for any damping (under, critical, over): stepping with it
    // adds no integration error, so the frame rate never changes a curve.
    static State step(const Parameters& spring, const State& from, double target, double seconds);
    // Close enough to the target, and slow enough, to stop.
    static bool isAtRest(const State& state, double target, double tolerance = 1e-3);
};
