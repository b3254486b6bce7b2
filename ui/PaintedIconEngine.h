#pragma once

#include <QIconEngine>

// An icon that paint() draws at any size: each pixmap asked for is that painting on a transparent
// ground, so the icon is sharp at every size and scale.
class PaintedIconEngine : public QIconEngine
{
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
};
