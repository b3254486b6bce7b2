#include "ui/Spring.h"

#include <cmath>
#include <numbers>

Spring::Parameters Spring::fromResponse(double response, double dampingFraction)
{
    const double omega = 2 * std::numbers::pi / response;
    return {1.0, omega * omega, 2 * dampingFraction * omega};
}

Spring::Parameters Spring::fromMassStiffness(double mass, double stiffness, double damping)
{
    return {mass, stiffness, damping};
}

Spring::State Spring::step(const Parameters& spring, const State& from, double target, double t)
{
    // Displacement u = x - target solves u'' + 2 zeta w0 u' + w0^2 u = 0.
    const double w0 = std::sqrt(spring.stiffness / spring.mass);
    const double zeta = spring.damping / (2 * std::sqrt(spring.stiffness * spring.mass));
    const double u0 = from.position - target;
    const double v0 = from.velocity;
    double u = 0;
    double v = 0;
    if (std::abs(zeta - 1) < 1e-9) {
        const double e = std::exp(-w0 * t);
        const double b = v0 + w0 * u0;
        u = (u0 + b * t) * e;
        v = (b - w0 * (u0 + b * t)) * e;
    } else if (zeta < 1) {
        const double wd = w0 * std::sqrt(1 - zeta * zeta);
        const double decay = zeta * w0;
        const double e = std::exp(-decay * t);
        const double a = u0;
        const double b = (v0 + decay * u0) / wd;
        const double c = std::cos(wd * t);
        const double s = std::sin(wd * t);
        u = e * (a * c + b * s);
        v = e * ((b * wd - decay * a) * c - (a * wd + decay * b) * s);
    } else {
        const double root = w0 * std::sqrt(zeta * zeta - 1);
        const double r1 = -zeta * w0 + root;
        const double r2 = -zeta * w0 - root;
        const double c2 = (v0 - r1 * u0) / (r2 - r1);
        const double c1 = u0 - c2;
        const double e1 = std::exp(r1 * t);
        const double e2 = std::exp(r2 * t);
        u = c1 * e1 + c2 * e2;
        v = c1 * r1 * e1 + c2 * r2 * e2;
    }
    return {target + u, v};
}

bool Spring::isAtRest(const State& state, double target, double tolerance)
{
    return std::abs(state.position - target) < tolerance && std::abs(state.velocity) < tolerance * 10;
}
