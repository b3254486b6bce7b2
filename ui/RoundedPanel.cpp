#include "ui/RoundedPanel.h"

#include <QPainter>

RoundedPanel::RoundedPanel(Look look, QWidget* parent)
    : QWidget(parent)
    , m_look(std::move(look))
{ }

void RoundedPanel::setLook(const Look& look)
{
    m_look = look;
    update();
}

void RoundedPanel::paint(QPainter& painter, const QRectF& rect, const Look& look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool outlined = look.stroke.alpha() > 0;
    // Half a pixel in, so the 1 px outline lies on whole pixels inside the rectangle.
    const QRectF shape = outlined ? rect.adjusted(0.5, 0.5, -0.5, -0.5) : rect;
    const qreal radius = cornerRadius(look.radius, shape.height());
    painter.setPen(outlined ? QPen(look.stroke, 1.0) : QPen(Qt::NoPen));
    painter.setBrush(look.fill);
    painter.drawRoundedRect(shape, radius, radius);
    painter.restore();
}

qreal RoundedPanel::cornerRadius(qreal radius, qreal height)
{
    return radius < 0 ? height / 2 : radius;
}

void RoundedPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_look);
}
