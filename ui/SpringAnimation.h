#pragma once

#include "ui/AnimationClock.h"
#include "ui/Spring.h"

#include <QObject>

// A value that follows its target along a spring, frame by frame on the animation clock, keeping its
// velocity when the target changes mid-flight. Leaves the clock when it comes to rest. Main thread.
class SpringAnimation final : public QObject, public ClockedAnimation
{
    Q_OBJECT

public:
    explicit SpringAnimation(Spring::Parameters spring, double value = 0,
                             AnimationClock& clock = AnimationClock::shared(), QObject* parent = nullptr);

    double value() const { return m_state.position; }
    double velocity() const { return m_state.velocity; }
    double target() const { return m_target; }

    void setTarget(double target);
    // Jumps to `value` and stops, without animation.
    void setValue(double value);

signals:
    void valueChanged(double value);

private:
    bool advance(double seconds) override;

    Spring::Parameters m_spring;
    Spring::State m_state;
    double m_target;
};
