#include "shell/SidebarRow.h"

#include "ui/Fonts.h"
#include "ui/Icons.h"
#include "ui/Palette.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

SidebarRow::SidebarRow(SidebarPage page, QWidget* parent)
    : QAbstractButton(parent)
    , m_page(page)
{
    setText(SidebarPages::rawValue(page));
    setObjectName(SidebarPages::rawValue(page));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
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

void SidebarRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF highlight = QRectF(rect()).adjusted(outerPadding, 0, -outerPadding, 0);
    if (m_selected) {
        QPainterPath shape;
        shape.addRoundedRect(highlight, 8, 8);
        painter.fillPath(shape, Palette::accentLight());
    }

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
