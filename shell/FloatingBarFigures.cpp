#include "shell/FloatingBarFigures.h"

#include "engine/UnicodeText.h"

#include <QPainterPath>
#include <QPolygon>

#include <algorithm>

namespace {

constexpr QSizeF capsuleSize(360, 44);
constexpr QSizeF pillSize(48, 6);
constexpr double idleHorizontalPadding = 16;
constexpr double idleVerticalPadding = 8;
constexpr double idleSpacing = 6;
constexpr double capsulePadding = 16;
constexpr double rowSpacing = 12;
constexpr double badgeSide = 24;
constexpr double badgeToCancel = 8;
constexpr double cancelSide = 22;
constexpr double stopSide = 28;
constexpr double visibleOpacity = 0.01;

QRectF centred(const QPointF& centre, const QSizeF& size)
{
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

QRectF scaledAbout(const QRectF& rect, const QPointF& centre, double scale)
{
    return QRectF(centre + (rect.topLeft() - centre) * scale, rect.size() * scale);
}

double range()
{
    return FloatingBarFigures::dotMaxHeight - FloatingBarFigures::dotMinHeight;
}

} // namespace

double FloatingBarFigures::dotHeight(double level, bool transcribing, double shimmerPhase)
{
    if (transcribing)
        return dotMinHeight + range() * 0.3 + range() * 0.2 * shimmerPhase;
    return dotMinHeight + range() * level;
}

double FloatingBarFigures::dotOpacity(double level, bool transcribing, double shimmerPhase)
{
    return 0.4 + (transcribing ? shimmerPhase * 0.3 : level * 0.5);
}

QString FloatingBarFigures::badgeText(const QString& activeAppName)
{
    return UnicodeText::initial(activeAppName);
}

double FloatingBarFigures::idleOpacity(double progress)
{
    return std::clamp(1 - progress, 0.0, 1.0);
}

double FloatingBarFigures::idleScale(double progress)
{
    return 0.5 + 0.5 * (1 - progress);
}

double FloatingBarFigures::activeOpacity(double progress)
{
    return std::clamp(progress, 0.0, 1.0);
}

double FloatingBarFigures::activeScale(double progress)
{
    return 0.8 + 0.2 * progress;
}

FloatingBarFigures::IdleLayout FloatingBarFigures::idleLayout(const QSizeF& panel, const QSizeF& hintSize, double hover)
{
    // The hint joins the stack above the pill; its size grows in with the fade, as the stack's frame would.
    const double contentWidth = pillSize.width() + std::max(0.0, hintSize.width() - pillSize.width()) * hover;
    const double contentHeight = pillSize.height() + (hintSize.height() + idleSpacing) * hover;
    const QSizeF frameSize(contentWidth + 2 * idleHorizontalPadding, contentHeight + 2 * idleVerticalPadding);
    IdleLayout layout;
    layout.frame = centred(QPointF(panel.width() / 2, panel.height() / 2), frameSize);
    const double centreX = layout.frame.center().x();
    layout.pill
        = QRectF(centreX - pillSize.width() / 2, layout.frame.bottom() - idleVerticalPadding - pillSize.height(),
                 pillSize.width(), pillSize.height());
    layout.hint = QRectF(centreX - hintSize.width() / 2, layout.pill.top() - idleSpacing - hintSize.height(),
                         hintSize.width(), hintSize.height());
    return layout;
}

FloatingBarFigures::ActiveLayout FloatingBarFigures::activeLayout(const QSizeF& panel)
{
    ActiveLayout layout;
    layout.capsule = centred(QPointF(panel.width() / 2, panel.height() / 2), capsuleSize);
    const double centreY = layout.capsule.center().y();
    const double left = layout.capsule.left() + capsulePadding;
    const double right = layout.capsule.right() - capsulePadding;
    layout.badge = QRectF(left, centreY - badgeSide / 2, badgeSide, badgeSide);
    layout.cancel = QRectF(layout.badge.right() + badgeToCancel, centreY - cancelSide / 2, cancelSide, cancelSide);
    layout.stop = QRectF(right - stopSide, centreY - stopSide / 2, stopSide, stopSide);
    // Five children 12 apart; the two flexible spacers share what the fixed ones leave.
    const double meterWidth = dotCount * dotWidth + (dotCount - 1) * dotSpacing;
    const double groupWidth = layout.cancel.right() - left;
    const double free = (right - left) - groupWidth - meterWidth - stopSide - 4 * rowSpacing;
    const double meterLeft = layout.cancel.right() + rowSpacing + std::max(0.0, free) / 2 + rowSpacing;
    layout.meter = QRectF(meterLeft, centreY - dotMaxHeight / 2, meterWidth, dotMaxHeight);
    return layout;
}

QList<FloatingBarFigures::Shape> FloatingBarFigures::visibleShapes(const QSizeF& panel, const QSizeF& hintSize,
                                                                   double hover, double progress, bool composited)
{
    const QPointF centre(panel.width() / 2, panel.height() / 2);
    const double shadow = composited ? shadowMargin : 0;
    QList<Shape> shapes;
    if (idleOpacity(progress) > visibleOpacity) {
        const IdleLayout idle = idleLayout(panel, hintSize, hover);
        const bool wholeFrame = composited || hover > 0;
        QRectF rect = wholeFrame ? idle.frame : idle.pill;
        if (hover > 0)
            rect.adjust(-shadow, -shadow, shadow, shadow);
        rect = scaledAbout(rect, centre, idleScale(progress));
        shapes.append({rect, rect.height() / 2, hover > 0 ? Part::idleFrame : Part::pill});
    }
    if (activeOpacity(progress) > visibleOpacity) {
        const QRectF capsule = activeLayout(panel).capsule.adjusted(-shadow, -shadow, shadow, shadow);
        const QRectF rect = scaledAbout(capsule, centre, activeScale(progress));
        shapes.append({rect, rect.height() / 2, Part::capsule});
    }
    return shapes;
}

QRegion FloatingBarFigures::maskRegion(const Shape& shape)
{
    QPainterPath path;
    path.addRoundedRect(shape.rect.adjusted(-1, -1, 1, 1), shape.radius + 1, shape.radius + 1);
    return QRegion(path.toFillPolygon().toPolygon());
}
