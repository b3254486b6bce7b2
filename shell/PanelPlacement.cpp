#include "shell/PanelPlacement.h"

#include <cmath>

QRect PanelPlacement::frame(const QSize& size, const std::optional<QRect>& available)
{
    if (!available)
        return QRect(QPoint(0, 0), size);
    // Half pixels round down, so an odd difference leaves the extra pixel on the right.
    const int x = available->x() + int(std::floor((available->width() - size.width()) / 2.0));
    const int y = available->y() + available->height() - bottomMargin - size.height();
    return QRect(QPoint(x, y), size);
}

int PanelPlacement::screenIndexAt(const QPoint& point, const QList<QRect>& screens)
{
    for (int i = 0; i < screens.size(); ++i)
        if (screens[i].contains(point))
            return i;
    return -1;
}

QRect PanelPlacement::interpolate(const QRect& from, const QRect& to, double progress)
{
    auto between = [progress](int a, int b) { return int(std::lround(a + (b - a) * progress)); };
    return QRect(between(from.x(), to.x()), between(from.y(), to.y()), between(from.width(), to.width()),
                 between(from.height(), to.height()));
}
