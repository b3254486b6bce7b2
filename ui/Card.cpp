#include "ui/Card.h"

#include "ui/Palette.h"

#include <QVBoxLayout>

Card::Card(int radius, int padding, QWidget* parent)
    : RoundedPanel(cardLook(radius), parent)
    , m_body(new QVBoxLayout(this))
{
    m_body->setContentsMargins(padding, padding, padding, padding);
    m_body->setSpacing(0);
}

RoundedPanel::Look Card::cardLook(qreal radius)
{
    return {Qt::white, Palette::mutedFill(), radius};
}
