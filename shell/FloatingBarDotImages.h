#pragma once

#include <QHash>
#include <QImage>

class QPainter;

// The level meter's dots as images, one per height and fraction of a pixel, each made the first time it
// is drawn: placing a small image costs far less than rasterizing an anti-aliased rounded rectangle, and
// the meter draws ten of them thirty times a second. White; the painter's opacity fades them.
// Main thread.
class FloatingBarDotImages
{
public:
    // Heights come in these steps per device pixel.
    static constexpr int stepsPerPixel = 8;

    // Paints the dot whose left edge is at `left` (logical pixels), centred on `centreY`, `heightSteps`
    // high, as the painter's unscaled device (`ratio` device pixels to a logical one) shows it.
    void paint(QPainter& painter, double left, double centreY, int heightSteps, qreal ratio);
    // What a dot painted so covers, in logical pixels.
    static QRect bounds(double left, double centreY, int heightSteps, qreal ratio);
    // Drops every image (the meter is hidden).
    void clear() { m_images.clear(); }
    qsizetype count() const { return m_images.size(); }

private:
    struct Placement; // where a dot falls on the device pixel grid
    static Placement place(double left, double centreY, int heightSteps, qreal ratio);
    const QImage& image(const Placement& placement, qreal ratio);

    QHash<quint64, QImage> m_images; // by the fractions of a pixel and the height
    qreal m_ratio = 0;
};
