#include "shell/PopoverPlacement.h"

#include <algorithm>

namespace PopoverPlacement {

QPoint topLeft(const QSize& size, const QRect& iconGeometry, const QPoint& pointer, const QRect& screenArea)
{
    const QRect anchor = iconGeometry.isEmpty() ? QRect(pointer, QSize(1, 1)) : iconGeometry;
    int y = anchor.bottom() + 1 + gap;
    if (y + size.height() > screenArea.bottom() + 1)
        y = anchor.top() - gap - size.height();
    const int x = anchor.center().x() - size.width() / 2;
    // The screen wins over the anchor: a popover larger than the space is pinned to its top left.
    return {std::max(screenArea.left(), std::min(x, screenArea.right() + 1 - size.width())),
            std::max(screenArea.top(), std::min(y, screenArea.bottom() + 1 - size.height()))};
}

} // namespace PopoverPlacement
