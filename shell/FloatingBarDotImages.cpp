#include "shell/FloatingBarDotImages.h"

#include "shell/FloatingBarFigures.h"

#include <QPainter>

#include <cmath>

struct FloatingBarDotImages::Placement
{
    QPoint pixel; // the device pixel at the image's top left
    int leftSteps; // the dot's left edge and top within that pixel, in steps
    int topSteps;
    int heightSteps;
};

FloatingBarDotImages::Placement FloatingBarDotImages::place(double left, double centreY, int heightSteps, qreal ratio)
{
    // In steps of the device grid, so that a dot drawn anywhere lands on the same fractions as its image.
    const auto steps = [&](double logical) { return qint64(std::lround(logical * ratio * stepsPerPixel)); };
    const qint64 x = steps(left);
    const qint64 y = steps(centreY) - heightSteps / 2;
    const auto pixel = [](qint64 at) { return int(std::floor(double(at) / stepsPerPixel)); };
    const QPoint topLeft(pixel(x), pixel(y));
    return {topLeft, int(x - qint64(topLeft.x()) * stepsPerPixel), int(y - qint64(topLeft.y()) * stepsPerPixel),
            heightSteps};
}

QRect FloatingBarDotImages::bounds(double left, double centreY, int heightSteps, qreal ratio)
{
    const Placement placement = place(left, centreY, heightSteps, ratio);
    const double width = FloatingBarFigures::dotWidth * ratio;
    const double right = placement.pixel.x() + placement.leftSteps / double(stepsPerPixel) + width;
    const double bottom = placement.pixel.y() + (placement.topSteps + placement.heightSteps) / double(stepsPerPixel);
    return QRectF(QPointF(placement.pixel) / ratio, QPointF(std::ceil(right), std::ceil(bottom)) / ratio)
        .toAlignedRect();
}

void FloatingBarDotImages::paint(QPainter& painter, double left, double centreY, int heightSteps, qreal ratio)
{
    if (heightSteps <= 0)
        return;
    const Placement placement = place(left, centreY, heightSteps, ratio);
    painter.drawImage(QPointF(placement.pixel) / ratio, image(placement, ratio));
}

const QImage& FloatingBarDotImages::image(const Placement& placement, qreal ratio)
{
    if (ratio != m_ratio) {
        m_images.clear();
        m_ratio = ratio;
    }
    const quint64 key = quint64(placement.leftSteps) << 48 | quint64(placement.topSteps) << 32
        | quint32(placement.heightSteps);
    auto found = m_images.find(key);
    if (found != m_images.end())
        return *found;
    const double width = FloatingBarFigures::dotWidth * ratio;
    const QRectF dot(placement.leftSteps / double(stepsPerPixel), placement.topSteps / double(stepsPerPixel), width,
                     placement.heightSteps / double(stepsPerPixel));
    QImage image(int(std::ceil(dot.right())), int(std::ceil(dot.bottom())), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(dot, width / 2, width / 2);
    painter.end();
    image.setDevicePixelRatio(ratio);
    return *m_images.insert(key, image);
}
