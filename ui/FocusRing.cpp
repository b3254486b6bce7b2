#include "ui/FocusRing.h"

#include "ui/Palette.h"
#include "ui/RoundedPanel.h"

#include <QPainter>

#include <algorithm>

namespace FocusRing {

void paint(QPainter& painter, const QRectF& outline, qreal radius)
{
    const qreal outer = RoundedPanel::cornerRadius(radius, outline.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Palette::accent(), 2.0));
    painter.drawRoundedRect(outline.adjusted(1, 1, -1, -1), std::max(0.0, outer - 1), std::max(0.0, outer - 1));
    painter.setPen(QPen(Qt::white, 1.0));
    painter.drawRoundedRect(outline.adjusted(2.5, 2.5, -2.5, -2.5), std::max(0.0, outer - 2.5),
                            std::max(0.0, outer - 2.5));
    painter.restore();
}

} // namespace FocusRing
