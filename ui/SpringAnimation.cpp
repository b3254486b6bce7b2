#include "ui/SpringAnimation.h"

SpringAnimation::SpringAnimation(Spring::Parameters spring, double value, AnimationClock& clock, QObject* parent)
    : QObject(parent)
    , ClockedAnimation(clock)
    , m_spring(spring)
    , m_state{value, 0}
    , m_target(value)
{ }

void SpringAnimation::setTarget(double target)
{
    if (target == m_target && !isMoving())
        return;
    m_target = target;
    if (Spring::isAtRest(m_state, m_target))
        return setValue(target);
    wake();
}

void SpringAnimation::setValue(double value)
{
    rest();
    m_target = value;
    const bool changed = m_state.position != value;
    m_state = {value, 0};
    if (changed)
        emit valueChanged(value);
}

bool SpringAnimation::advance(double seconds)
{
    m_state = Spring::step(m_spring, m_state, m_target, seconds);
    const bool resting = Spring::isAtRest(m_state, m_target);
    if (resting) {
        m_state = {m_target, 0};
        rest(); // before the signal: a handler may set a new target
    }
    emit valueChanged(m_state.position);
    return !resting;
}
