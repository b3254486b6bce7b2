#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace WindowPlacement {

QRect firstGeometry(QSize wanted, QSize minimum, const QRect& available)
{
    const QSize room(available.width(), std::max(0, available.height() - frameAllowance));
    const QSize size = wanted.boundedTo(room).expandedTo(minimum);
    const int left = available.left() + std::max(0, (available.width() - size.width()) / 2);
    const int top = available.top() + std::max(0, (room.height() - size.height()) / 2);
    return QRect(QPoint(left, top), size);
}

void placeOnScreen(QWidget& window, QSize wanted, const QScreen* screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window.resize(wanted);
        return;
    }
    const QRect geometry = firstGeometry(wanted, window.minimumSize(), screen->availableGeometry());
    window.resize(geometry.size());
    window.move(geometry.topLeft());
}

} // namespace WindowPlacement
