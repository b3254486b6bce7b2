#include "ui/CircleIconButton.h"

#include "ui/Icons.h"
#include "ui/Palette.h"
#include "ui/RoundedPanel.h"

#include <QPainter>

CircleIconButton::CircleIconButton(Look look, QWidget* parent)
    : KitButton(parent)
    , m_look(std::move(look))
{
    setFixedSize(m_look.diameter, m_look.diameter);
    setFaceShape(RoundedPanel::capsule);
}

void CircleIconButton::paintFace(QPainter& painter)
{
    RoundedPanel::paint(painter, rect(), {m_look.fill});
    const qreal side = m_look.symbolSize;
    const QRectF symbol(rect().center().x() + 0.5 - side / 2, rect().center().y() + 0.5 - side / 2, side, side);
    Icons::paint(painter, symbol, m_look.symbol, m_look.symbolColour);
}

CircleIconButton* circleIconLabel(const QString& symbolName, int size, QWidget* parent)
{
    return new CircleIconButton({symbolName, size, 24, Palette::textSecondary(), Palette::mutedFill()}, parent);
}
