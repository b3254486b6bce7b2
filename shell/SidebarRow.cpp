#include "shell/SidebarRow.h"

#include "ui/Fonts.h"
#include "ui/Icons.h"
#include "ui/Palette.h"
#include "ui/RoundedPanel.h"

#include <QFontMetrics>
#include <QPainter>

SidebarRow::SidebarRow(SidebarPage page, QWidget* parent)
    : KitButton(parent)
    , m_page(page)
{
    setText(SidebarPages::rawValue(page));
    setObjectName(SidebarPages::rawValue(page));
    setFaceShape(8, QMargins(outerPadding, 0, outerPadding, 0));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    updateGeometry(); // the title's weight changes its width
    update();
}

QFont SidebarRow::titleFont() const
{
    return Fonts::text(14, m_selected ? QFont::DemiBold : QFont::Normal);
}

QSize SidebarRow::sizeHint() const
{
    const QFontMetrics metrics(titleFont());
    const int content = std::max(symbolSize, metrics.height());
    const int width = symbolFrame + spacing + metrics.horizontalAdvance(text());
    return {2 * (outerPadding + horizontalPadding) + width, content + 2 * verticalPadding};
}

void SidebarRow::paintFace(QPainter& painter)
{
    const QRectF highlight = faceRect();
    if (m_selected)
        RoundedPanel::paint(painter, highlight, {Palette::accentLight(), Qt::transparent, faceRadius()});

    const QRectF content = highlight.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const QRectF symbolBox(content.left() + (symbolFrame - symbolSize) / 2.0,
                           content.center().y() - symbolSize / 2.0, symbolSize, symbolSize);
    Icons::paint(painter, symbolBox, SidebarPages::icon(m_page),
                 m_selected ? Palette::accent() : Palette::textSecondary());

    painter.setFont(titleFont());
    painter.setPen(m_selected ? Palette::textPrimary() : Palette::textSecondary());
    const QRectF titleBox = content.adjusted(symbolFrame + spacing, 0, 0, 0);
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
