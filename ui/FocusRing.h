#pragma once

#include <QRectF>

class QPainter;

// The keyboard focus as every control of the interface shows it: a 2 px ring in Palette::accent along
// the control's outline, inside its bounds, with a 1 px white line within so it shows on accent fills too.
namespace FocusRing {

// `radius`: the outline's corner radius (RoundedPanel::capsule for half circles).
void paint(QPainter& painter, const QRectF& outline, qreal radius);

} // namespace FocusRing
