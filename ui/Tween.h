#pragma once

#include "ui/AnimationClock.h"

#include <QEasingCurve>
#include <QObject>

// A value eased from one number to another on the animation clock: once, back and forth forever (the
// shimmer), or round and round (a spinner), after an optional delay. Main thread.
class Tween final : public QObject, public ClockedAnimation
{
    Q_OBJECT

public:
    enum class Repeat { once, autoReverseForever, loopForever };

    // Ease-in-ease-out: the cubic Bezier (0.42, 0) (0.58, 1).
    static QEasingCurve easeInOut();
    // Ease-out: the cubic Bezier (0, 0) (0.58, 1).
    static QEasingCurve easeOut();

    explicit Tween(double value = 0, AnimationClock& clock = AnimationClock::shared(), QObject* parent = nullptr);

    double value() const { return m_value; }

    // From the present value to `to`.
    void animateTo(double to, double seconds, const QEasingCurve& curve = easeInOut(), double delaySeconds = 0,
                   Repeat repeat = Repeat::once);
    // Jumps to `value` and stops, without animation.
    void setValue(double value);

signals:
    void valueChanged(double value);
    void finished(); // a once-tween reached its end

private:
    bool advance(double seconds) override;

    double m_value;
    double m_from = 0;
    double m_to = 0;
    double m_duration = 0;
    double m_elapsed = 0; // seconds since start, the delay included
    double m_delay = 0;
    QEasingCurve m_curve;
    Repeat m_repeat = Repeat::once;
};
