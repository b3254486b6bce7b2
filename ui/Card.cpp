#include "ui/Card.h"

#include "ui/Palette.h"

#include <QPainter>
#include <QVBoxLayout>

Card::Card(int radius, int padding, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_body(new QVBoxLayout(this))
{
    m_body->setContentsMargins(padding, padding, padding, padding);
    m_body->setSpacing(0);
}

void Card::paint(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the 1 px stroke lies on whole pixels inside the rectangle.
    const QRectF inner = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Palette::mutedFill(), 1.0));
    painter.setBrush(fill);
    painter.drawRoundedRect(inner, radius, radius);
    painter.restore();
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_radius);
}
