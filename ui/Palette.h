#pragma once

#include <QColor>

// The colours of the light interface (the floating bar uses none of them) by role: seven of its own, the
// platform's standard red, orange and blue where a state asks for them, and the shades of lines and states. Each is built once,
// on first read from any thread, and lives for the process; read the shared value, never copy the numbers.
class Palette
{
public:
    static const QColor& accent(); // dark green: logo, selected symbols, chip text, primary buttons
    static const QColor& accentLight(); // pale green: selected rows and chips, badges, highlighted cards
    static const QColor& pageBackground(); // sidebar, pages, popover, onboarding, sheets; the window background
    static const QColor& mutedFill(); // card borders, field and row backgrounds, unselected chips
    static const QColor& textPrimary(); // titles and body text
    static const QColor& textSecondary(); // subtitles, captions, unselected sidebar items, placeholders
    static const QColor& success(); // granted or done
    static const QColor& error(); // recording, failures, destructive actions (the standard red)
    static const QColor& warning(); // setup needed, messages to act on (the standard orange)
    static const QColor& working(); // transcribing (the standard blue)
    static const QColor& separator(); // dividers, faded further where they lie (black at 10 %)
    static const QColor& controlBoundary(); // the edge of a control that must be seen: 3:1 on white and on pages
    static const QColor& hoverVeil(); // over a control under the pointer
    static const QColor& pressedVeil(); // over a control being pressed
};
