#include "ui/FieldBox.h"

#include "ui/FocusRing.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

FieldBox::FieldBox(Look look, QWidget* parent)
    : RoundedPanel({look.fill, look.stroke, qreal(look.radius)}, parent)
    , m_body(new QHBoxLayout(this))
{
    m_body->setContentsMargins(look.padding, look.padding, look.padding, look.padding);
    m_body->setSpacing(0);
}

FieldBox* FieldBox::around(QWidget* field, Look look, QWidget* parent)
{
    auto* box = new FieldBox(std::move(look), parent);
    field->setParent(box);
    clearFieldBackground(field);
    box->body()->addWidget(field);
    box->ringFocusOf(field);
    return box;
}

void FieldBox::ringFocusOf(QWidget* field)
{
    m_field = field;
    field->installEventFilter(this);
}

void FieldBox::paintEvent(QPaintEvent* event)
{
    RoundedPanel::paintEvent(event);
    if (m_field && m_field->hasFocus()) {
        QPainter painter(this);
        FocusRing::paint(painter, rect(), look().radius);
    }
}

bool FieldBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return RoundedPanel::eventFilter(watched, event);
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
