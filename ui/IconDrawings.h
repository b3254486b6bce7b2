#pragma once

#include <QPainterPath>

// Our own symbol drawings, each one filled outline on a 24 x 24 grid (strokes already widened), for
// symbols no icon theme has under a fitting name. Icons' table says which symbol uses which.
class IconDrawings
{
public:
    static constexpr double grid = 24.0;

    static QPainterPath waveform();
    static QPainterPath waveformCircleFill();
    static QPainterPath sparkles();
    static QPainterPath wandAndStars();
    static QPainterPath brainHeadProfile();
    static QPainterPath lightbulb();
    static QPainterPath briefcase();
    static QPainterPath textBubble();
    static QPainterPath quoteBubble();
    static QPainterPath bubbleLeft();
    static QPainterPath textQuote();
    static QPainterPath scope();
    static QPainterPath circle();
    static QPainterPath checkmarkCircleFill();
    static QPainterPath exclamationmarkCircleFill();
    static QPainterPath infoCircle();
    static QPainterPath ellipsisCircle();
    static QPainterPath arrowUpForward();
    static QPainterPath macwindow();
    static QPainterPath checklist();
    static QPainterPath characterTextbox();
    static QPainterPath textformat();
    static QPainterPath book();
    static QPainterPath globe();
    static QPainterPath appleLogo();
    static QPainterPath xmark();
    // The glyph of an unknown symbol: a ring around a dot.
    static QPainterPath neutralGlyph();
};
