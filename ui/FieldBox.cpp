#include "ui/FieldBox.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

FieldBox::FieldBox(Look look, QWidget* parent)
    : QWidget(parent)
    , m_look(std::move(look))
    , m_body(new QHBoxLayout(this))
{
    m_body->setContentsMargins(m_look.padding, m_look.padding, m_look.padding, m_look.padding);
    m_body->setSpacing(0);
}

FieldBox* FieldBox::around(QWidget* field, Look look, QWidget* parent)
{
    auto* box = new FieldBox(std::move(look), parent);
    field->setParent(box);
    clearFieldBackground(field);
    box->body()->addWidget(field);
    return box;
}

void FieldBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool outlined = m_look.stroke.alpha() > 0;
    // Half a pixel in, so the outline lies on whole pixels inside the box.
    const QRectF shape = outlined ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
    painter.setPen(outlined ? QPen(m_look.stroke, 1.0) : QPen(Qt::NoPen));
    painter.setBrush(m_look.fill);
    painter.drawRoundedRect(shape, m_look.radius, m_look.radius);
}

void clearFieldBackground(QWidget* field)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(field)) {
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->viewport()->setAutoFillBackground(false);
    }
}

void fitToOneLine(QLineEdit* field)
{
    field->setTextMargins(0, 0, 0, 0);
    field->setFixedHeight(QFontMetrics(field->font()).height() + 2);
}
