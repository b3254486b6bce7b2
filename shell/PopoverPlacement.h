#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the popover goes: centred under the tray icon, or above it when the icon sits at the bottom of
// the screen; where the tray tells no icon geometry (StatusNotifierItem hosts), the same around the
// pointer. Always kept inside `screenArea` (the available geometry of the screen in question).
namespace PopoverPlacement {

constexpr int gap = 4; // between the icon (or the pointer) and the popover

// `iconGeometry`: global, logical; empty when unknown.
QPoint topLeft(const QSize& size, const QRect& iconGeometry, const QPoint& pointer, const QRect& screenArea);

} // namespace PopoverPlacement
