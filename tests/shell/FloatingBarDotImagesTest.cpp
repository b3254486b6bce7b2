#include "shell/FloatingBarDotImages.h"

#include "shell/FloatingBarFigures.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QColor capsule(44, 44, 48);

QImage canvas(qreal ratio)
{
    QImage image(QSize(60, 60) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(capsule);
    return image;
}

int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// Device pixels painted off the capsule colour, in logical coordinates.
QRect paintedBounds(const QImage& image)
{
    QRect painted;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != capsule.rgb())
                painted |= QRectF(QPointF(x, y) / image.devicePixelRatio(), QSizeF(1, 1) / image.devicePixelRatio())
                               .toAlignedRect();
    return painted;
}

} // namespace

// A dot from its image looks as the anti-aliased rounded rectangle drawn in its place, at any fraction of
// a pixel, height and screen scale, and stays inside its bounds.
TEST(FloatingBarDotImages, paintAsTheRoundedRectangleTheyStandFor)
{
    struct Case
    {
        const char* name;
        qreal ratio;
        double left;
        double centreY;
        double height;
    };
    const Case cases[] = {
        {"silence", 1, 20.5, 30, 4},      {"loud", 1, 20.5, 30, 20},          {"overshoot", 1, 20.5, 30, 23.6875},
        {"undershoot", 1, 20.5, 30, 1.5}, {"fractions", 1, 11.3125, 29.75, 12.375}, {"hiDpi", 2, 20.5, 30, 13.21875},
        {"scaled", 1.25, 17.6, 30, 9.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double steps = FloatingBarDotImages::stepsPerPixel * c.ratio;
        const int heightSteps = int(std::lround(c.height * steps));
        const double height = heightSteps / steps;
        // On the images' grid.
        const double top = (std::round(c.centreY * steps) - heightSteps / 2) / steps;
        const double left = std::round(c.left * steps) / steps;

        QImage drawn = canvas(c.ratio);
        QPainter path(&drawn);
        path.setRenderHint(QPainter::Antialiasing);
        path.setPen(Qt::NoPen);
        path.setBrush(QColor(255, 255, 255, 166));
        path.drawRoundedRect(QRectF(left, top, FloatingBarFigures::dotWidth, height), 2, 2);
        path.end();

        FloatingBarDotImages images;
        const auto place = [&] {
            QImage placed = canvas(c.ratio);
            QPainter painter(&placed);
            painter.setOpacity(166 / 255.0);
            images.paint(painter, c.left, c.centreY, heightSteps, c.ratio);
            return placed;
        };
        const QImage placed = place();
        // Under a scale the rasterizer flattens the round ends a little differently: a few levels at their rims.
        EXPECT_LE(largestDifference(placed, drawn), c.ratio == 1 ? 3 : 10);
        EXPECT_NE(paintedBounds(placed), QRect());
        EXPECT_TRUE(FloatingBarDotImages::bounds(c.left, c.centreY, heightSteps, c.ratio)
                        .contains(paintedBounds(placed)));
        EXPECT_EQ(place(), placed) << "again, from the cache";
        EXPECT_EQ(images.count(), 1);
    }
}
