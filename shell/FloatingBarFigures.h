#pragma once

#include <QList>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QString>

// The floating bar's figures, free of widgets: dot heights and opacities, the badge text, where each
// part sits in the panel, and the shape that is visible (the panel's input and drawing mask).
// All lengths are logical pixels in panel coordinates.
class FloatingBarFigures
{
public:
    // Level meter
    static constexpr int dotCount = 10;
    static constexpr double dotWidth = 4;
    static constexpr double dotSpacing = 3;
    static constexpr double dotMinHeight = 4;
    static constexpr double dotMaxHeight = 20;
    static constexpr double shimmerSeconds = 0.6;
    static constexpr double shimmerDelayPerDot = 0.08;

    // 4...20 from the level while recording; 8.8...12 from the shimmer phase while transcribing.
    static double dotHeight(double level, bool transcribing, double shimmerPhase);
    // White opacity: 0.4...0.9 from the level; 0.4...0.7 from the shimmer phase.
    static double dotOpacity(double level, bool transcribing, double shimmerPhase);
    static double shimmerDelay(int index) { return index * shimmerDelayPerDot; }

    // The first user-perceived character of the application's name, upper-cased; empty for no name.
    static QString badgeText(const QString& activeAppName);

    // The switch between the idle view and the active capsule, by the spring's progress (0 idle, 1
    // active; it may overshoot a little): each side fades and scales about the panel's centre.
    static double idleOpacity(double progress);
    static double idleScale(double progress); // 1 shown, 0.5 gone
    static double activeOpacity(double progress);
    static double activeScale(double progress); // 1 shown, 0.8 gone

    struct IdleLayout
    {
        QRectF frame; // the idle view: hint and pill with padding; the hover background fills it
        QRectF hint;
        QRectF pill; // 48 x 6
    };
    // `hintSize`: the measured hint text; `hover`: 0...1, the hover fade.
    static IdleLayout idleLayout(const QSizeF& panel, const QSizeF& hintSize, double hover);

    struct ActiveLayout
    {
        QRectF capsule; // 360 x 44
        QRectF badge; // 24 x 24
        QRectF cancel; // 22 x 22
        QRectF meter; // the ten dots' row
        QRectF stop; // 28 x 28
        double dotCentreX(int index) const { return meter.left() + index * (dotWidth + dotSpacing) + dotWidth / 2; }
    };
    static ActiveLayout activeLayout(const QSizeF& panel);

    enum class Part { pill, idleFrame, capsule }; // what fills a shape where no compositor blends
    struct Shape
    {
        QRectF rect;
        double radius;
        Part part = Part::capsule;
    };
    // What is drawn, as rounded rectangles. With a compositor the idle view's whole frame counts (its
    // padding is transparent but takes the pointer, so the hover can begin) and shadows are drawn
    // around each shape; without one only what is painted opaque counts: the pill, or the hover
    // background while hovering, and the capsule.
    static QList<Shape> visibleShapes(const QSizeF& panel, const QSizeF& hintSize, double hover, double progress,
                                      bool composited);
    static constexpr double shadowMargin = 6;
    // A shape as a window mask, one pixel larger all round for the anti-aliased edge.
    static QRegion maskRegion(const Shape& shape);
};
