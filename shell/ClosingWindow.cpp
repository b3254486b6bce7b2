#include "shell/ClosingWindow.h"

#include "platform/posix/FreedMemory.h"
#include "ui/FontEngines.h"

#include <QEvent>
#include <QPixmapCache>
#include <QTimer>
#include <QWidget>

ClosingWindow::ClosingWindow(QWidget& window, std::function<void()> closing)
    : QObject(&window)
    , m_closing(std::move(closing))
{
    window.installEventFilter(this);
}

void ClosingWindow::watch(QWidget& window, std::function<void()> closing)
{
    new ClosingWindow(window, std::move(closing));
}

void ClosingWindow::release(QWidget* window)
{
    // Once the window and all its children are gone. The symbols and faces it drew would stay in Qt's
    // caches for the life of the process; the floating bar and the tray draw theirs again at their next
    // paint.
    QObject::connect(window, &QObject::destroyed, [] {
        QTimer::singleShot(0, [] {
            QPixmapCache::clear();
            FontEngines::release();
            FreedMemory::returnToSystem();
        });
    });
    window->deleteLater();
}

bool ClosingWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Once only: a second close of a window already let go must not reach the owner's next one.
    if (event->type() == QEvent::Close && watched == parent() && m_closing)
        std::exchange(m_closing, nullptr)();
    return false;
}
