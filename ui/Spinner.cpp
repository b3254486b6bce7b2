#include "ui/Spinner.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace {
constexpr int spokes = 12;
}

Spinner::Spinner(QColor colour, int side, QWidget* parent)
    : QWidget(parent)
    , m_colour(colour)
    , m_side(side)
{
    setFixedSize(side, side);
    connect(&m_phase, &Tween::valueChanged, this, qOverload<>(&QWidget::update));
}

void Spinner::paint(QPainter& painter, const QRectF& rect, const QColor& colour, double phase)
{
    const double side = std::min(rect.width(), rect.height());
    const int lead = int(std::floor(phase * spokes)) % spokes;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.center());
    QPen pen(colour, side * 0.09, Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        // The leading spoke is brightest; the ones behind it fade out.
        const int behind = (lead - i + spokes) % spokes;
        QColor spoke = colour;
        spoke.setAlphaF(float(colour.alphaF() * (1.0 - 0.75 * behind / double(spokes - 1))));
        pen.setColor(spoke);
        painter.setPen(pen);
        const double angle = 2 * std::numbers::pi * i / spokes - std::numbers::pi / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(direction * side * 0.25, direction * side * 0.45);
    }
    painter.restore();
}

void Spinner::turn(Tween& phase)
{
    phase.setValue(0);
    phase.animateTo(1.0, secondsPerTurn, QEasingCurve(QEasingCurve::Linear), 0, Tween::Repeat::loopForever);
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_colour, m_phase.value());
}

void Spinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    turn(m_phase);
}

void Spinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_phase.setValue(0);
}
