#include "ui/Tween.h"

#include <QPointF>

#include <cmath>

QEasingCurve Tween::easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QEasingCurve Tween::easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

Tween::Tween(double value, AnimationClock& clock, QObject* parent)
    : QObject(parent)
    , ClockedAnimation(clock)
    , m_value(value)
{ }

void Tween::animateTo(double to, double seconds, const QEasingCurve& curve, double delaySeconds, Repeat repeat)
{
    m_from = m_value;
    m_to = to;
    m_duration = seconds;
    m_delay = delaySeconds;
    m_elapsed = 0;
    m_curve = curve;
    m_repeat = repeat;
    if (seconds <= 0 && delaySeconds <= 0 && repeat == Repeat::once) {
        setValue(to);
        emit finished();
        return;
    }
    wake();
}

void Tween::setValue(double value)
{
    rest();
    if (m_value == value)
        return;
    m_value = value;
    emit valueChanged(value);
}

bool Tween::advance(double seconds)
{
    m_elapsed += seconds;
    const double running = m_elapsed - m_delay;
    if (running < 0)
        return true;
    double progress = m_duration > 0 ? running / m_duration : 1.0;
    bool done = false;
    if (m_repeat == Repeat::autoReverseForever) {
        const double cycle = std::fmod(progress, 2.0);
        progress = cycle <= 1.0 ? cycle : 2.0 - cycle;
    } else if (m_repeat == Repeat::loopForever) {
        progress = std::fmod(progress, 1.0);
    } else if (progress >= 1.0) {
        progress = 1.0;
        done = true;
    }
    m_value = m_from + (m_to - m_from) * m_curve.valueForProgress(progress);
    if (done)
        rest(); // before the signals: a handler may start the next tween
    emit valueChanged(m_value);
    if (done)
        emit finished();
    return !done;
}
