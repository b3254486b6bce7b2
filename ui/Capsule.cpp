#include "ui/Capsule.h"

#include <QHBoxLayout>
#include <QPainter>

Capsule::Capsule(QColor fill, int horizontal, int vertical, QWidget* parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_body(new QHBoxLayout(this))
{
    m_body->setContentsMargins(horizontal, vertical, horizontal, vertical);
    m_body->setSpacing(0);
}

void Capsule::paint(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& stroke, qreal strokeWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = strokeWidth > 0 ? strokeWidth / 2 : 0;
    const QRectF shape = rect.adjusted(inset, inset, -inset, -inset);
    const qreal radius = shape.height() / 2;
    painter.setPen(strokeWidth > 0 ? QPen(stroke, strokeWidth) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, radius, radius);
    painter.restore();
}

void Capsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_fill);
}
