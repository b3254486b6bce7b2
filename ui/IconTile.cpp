#include "ui/IconTile.h"

#include "ui/Icons.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"
#include "ui/RoundedPanel.h"

#include <QPainter>

namespace {

constexpr qreal radius = 8;

} // namespace

IconTile::IconTile(Look look, QWidget* parent)
    : KitButton(parent)
    , m_look(std::move(look))
{
    setFixedSize(sizeHint());
    setFaceShape(radius);
    setDescription(m_look.symbol);
}

void IconTile::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void IconTile::paintFace(QPainter& painter)
{
    const bool outlined = m_selected && m_look.outlinedWhenSelected;
    RoundedPanel::paint(painter, rect(),
                        {m_selected ? Palette::accentLight() : PageParts::faded(Palette::mutedFill(), 0.5),
                         outlined ? PageParts::faded(Palette::accent(), 0.3) : QColor(Qt::transparent), radius});
    const qreal side = m_look.symbolSize;
    const QRectF symbol(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
    Icons::paint(painter, symbol, m_look.symbol, m_selected ? Palette::accent() : Palette::textSecondary());
}
