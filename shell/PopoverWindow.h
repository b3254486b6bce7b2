#pragma once

#include <QWidget>

// The popover: a borderless popup window around one content widget. Like every popup it takes the
// pointer and the keyboard while shown and closes at a click outside it (or Escape). Main thread.
class PopoverWindow final : public QWidget
{
    Q_OBJECT

public:
    // Takes ownership of `content`, whose fixed size is the popover's.
    explicit PopoverWindow(QWidget* content);

    // Shows it under `iconGeometry` (global, logical; empty when the tray tells none: then under the
    // pointer) on the screen that holds that place.
    void showUnder(const QRect& iconGeometry);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
