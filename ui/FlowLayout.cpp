#include "ui/FlowLayout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::Arrangement FlowLayout::arrange(const QList<QSize>& sizes, int maxWidth, int spacing)
{
    Arrangement result;
    result.positions.reserve(sizes.size());
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    int widest = 0;
    for (const QSize& size : sizes) {
        // Strictly past the width: an item that ends exactly at it stays; the first of a row never breaks.
        if (x > 0 && x + size.width() > maxWidth) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        result.positions.append(QPoint(x, y));
        rowHeight = std::max(rowHeight, size.height());
        x += size.width() + spacing;
        widest = std::max(widest, x);
    }
    result.size = QSize(widest, y + rowHeight);
    return result;
}

FlowLayout::FlowLayout(int spacing, QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

FlowLayout::~FlowLayout()
{
    qDeleteAll(m_items);
}

QSize FlowLayout::sizeThatFits(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = width > 0 ? std::max(0, width - margins.left() - margins.right()) : 0;
    const QSize size = arrange(idealSizes(shownItems()), inner, spacing()).size;
    return size.grownBy(margins);
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

QSize FlowLayout::minimumSize() const
{
    // Any width will do: what does not fit sticks out to the right, and the height follows the width.
    const QMargins margins = contentsMargins();
    return QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const QList<QLayoutItem*> items = shownItems();
    const QList<QSize> sizes = idealSizes(items);
    const Arrangement arrangement = arrange(sizes, inner.width(), spacing());
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i]->setGeometry(QRect(inner.topLeft() + arrangement.positions[i], sizes[i]));
}

QList<QLayoutItem*> FlowLayout::shownItems() const
{
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            shown.append(item);
    return shown;
}

QList<QSize> FlowLayout::idealSizes(const QList<QLayoutItem*>& items)
{
    QList<QSize> sizes;
    sizes.reserve(items.size());
    for (const QLayoutItem* item : items)
        sizes.append(item->sizeHint());
    return sizes;
}
