#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where the floating panel goes, in logical pixels of the virtual desktop (y grows downwards).
class PanelPlacement
{
public:
    static constexpr int bottomMargin = 8;

    // Centred on `available` (a screen's available geometry), its bottom edge `bottomMargin` above the
    // bottom of that area; at the origin when there is no screen at all.
    static QRect frame(const QSize& size, const std::optional<QRect>& available);
    // The first of `screens` (geometries, in the system's order) that holds `point`; -1 when none does.
    static int screenIndexAt(const QPoint& point, const QList<QRect>& screens);
    // The frame `progress` (0...1, eased already) of the way from `from` to `to`.
    static QRect interpolate(const QRect& from, const QRect& to, double progress);
};
