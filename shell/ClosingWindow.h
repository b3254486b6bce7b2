#pragma once

#include <QObject>

#include <functional>

class QWidget;

// A closed top-level window gives its memory back: its owner hears of the close (to keep what the next
// window restores, and to let go of this one), the window is deleted once its close has returned, and
// the freed heap goes back to the system. Main thread.
class ClosingWindow final : public QObject
{
public:
    // `closing` runs when `window` is about to close; the watch is the window's child.
    static void watch(QWidget& window, std::function<void()> closing);
    // Deletes `window` on a later turn of the loop, then returns the freed memory.
    static void release(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ClosingWindow(QWidget& window, std::function<void()> closing);

    std::function<void()> m_closing;
};
