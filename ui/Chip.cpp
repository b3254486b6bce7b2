#include "ui/Chip.h"

#include "ui/ButtonFace.h"
#include "ui/Fonts.h"
#include "ui/Icons.h"
#include "ui/RoundedPanel.h"

#include <QPainter>

Chip::Chip(const QString& text, QWidget* parent)
    : KitButton(parent)
{
    setText(text);
    setFaceShape(RoundedPanel::capsule);
    m_look.font = Fonts::text(12);
}

void Chip::setLook(const Look& look)
{
    m_look = look;
    updateGeometry();
    update();
}

QSize Chip::sizeHint() const
{
    return ButtonFace::contentSize(m_look.font, text(), m_look.symbol, m_look.symbolSize, m_look.spacing)
        + QSize(2 * m_look.horizontalPadding, 2 * m_look.verticalPadding);
}

void Chip::paintFace(QPainter& painter)
{
    painter.save();
    if (!isEnabled())
        painter.setOpacity(0.5);
    RoundedPanel::paint(painter, rect(), {m_look.fill, m_look.stroke});
    QRect content = rect().adjusted(m_look.horizontalPadding, m_look.verticalPadding, -m_look.horizontalPadding,
                                    -m_look.verticalPadding);
    if (!m_look.symbol.isEmpty()) {
        const QRect symbol(content.left(), content.center().y() - m_look.symbolSize / 2 + 1, m_look.symbolSize,
                           m_look.symbolSize);
        Icons::paint(painter, symbol, m_look.symbol, m_look.symbolColour);
        content.setLeft(symbol.right() + 1 + m_look.spacing);
    }
    painter.setFont(m_look.font);
    painter.setPen(m_look.textColour);
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter, text());
    painter.restore();
}
