#pragma once

#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Where a window first opens: its wanted size cut to the screen's free area (leaving room for the
// window manager's title bar, which is not known before the first show, and never below the window's
// minimum), centred there with its title bar on screen. Later shows keep where the user put it.
namespace WindowPlacement {

// Room kept above the window's contents for the title bar and frame the window manager adds.
constexpr int frameAllowance = 40;

// The frame's top-left corner (what QWidget::move() places) and the contents' size.
QRect firstGeometry(QSize wanted, QSize minimum, const QRect& available);
// Sizes and moves `window` so on `screen` (the primary one when null).
void placeOnScreen(QWidget& window, QSize wanted, const QScreen* screen = nullptr);

} // namespace WindowPlacement
