#include "ui/IconTile.h"

#include "ui/Icons.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"

#include <QPainter>

IconTile::IconTile(Look look, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(std::move(look))
{
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(m_look.symbol);
}

void IconTile::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void IconTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool outlined = m_selected && m_look.outlinedWhenSelected;
    painter.setPen(outlined ? QPen(PageParts::faded(Palette::accent(), 0.3), 1.0) : QPen(Qt::NoPen));
    painter.setBrush(m_selected ? Palette::accentLight() : PageParts::faded(Palette::mutedFill(), 0.5));
    painter.drawRoundedRect(shape, 8, 8);
    const qreal side = m_look.symbolSize;
    const QRectF symbol(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
    Icons::paint(painter, symbol, m_look.symbol, m_selected ? Palette::accent() : Palette::textSecondary());
}
