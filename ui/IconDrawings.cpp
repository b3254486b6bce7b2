#include "ui/IconDrawings.h"

#include <QPainterPathStroker>
#include <QPolygonF>

namespace {

constexpr double lineWidth = 1.8;

// Every drawing is one filled outline, so tinting is a single fill.
QPainterPath stroked(const QPainterPath& centreLine, double width = lineWidth)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(centreLine).simplified();
}

QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    return path;
}

QPainterPath line(double x1, double y1, double x2, double y2)
{
    return polyline({{x1, y1}, {x2, y2}});
}

QPainterPath disc(double cx, double cy, double r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

QPainterPath ring(double cx, double cy, double r)
{
    return stroked(disc(cx, cy, r));
}

QPainterPath roundedRect(double x, double y, double w, double h, double r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath united(std::initializer_list<QPainterPath> parts)
{
    QPainterPath all;
    all.setFillRule(Qt::WindingFill);
    for (const QPainterPath& part : parts)
        all.addPath(part);
    return all.simplified();
}

// A four-pointed star with concave sides.
QPainterPath star(double cx, double cy, double r)
{
    const double k = r * 0.16;
    QPainterPath path;
    path.moveTo(cx, cy - r);
    path.quadTo(cx + k, cy - k, cx + r, cy);
    path.quadTo(cx + k, cy + k, cx, cy + r);
    path.quadTo(cx - k, cy + k, cx - r, cy);
    path.quadTo(cx - k, cy - k, cx, cy - r);
    path.closeSubpath();
    return path;
}

QPainterPath waveformBars(double scale)
{
    const double heights[] = {3, 9, 15, 19, 13, 7, 3};
    QPainterPath bars;
    for (int i = 0; i < 7; ++i) {
        const double x = 12 + (i - 3) * 3.3 * scale;
        const double half = heights[i] * scale / 2;
        bars.addPath(line(x, 12 - half, x, 12 + half));
    }
    return stroked(bars, 2.0 * scale);
}

QPainterPath bubbleOutline()
{
    QPainterPath tail = polyline({{6, 16}, {4.5, 21}, {11.5, 16}});
    tail.closeSubpath();
    return stroked(united({roundedRect(2.5, 3.5, 19, 13, 4.5), tail}));
}

QPainterPath quoteMark(double x, double y)
{
    QPainterPath tail;
    tail.moveTo(x + 1.4, y);
    tail.quadTo(x + 1.4, y + 2.6, x - 0.6, y + 3.4);
    return united({disc(x, y, 1.6), stroked(tail, 1.4)});
}

QPainterPath letterA(double left, double top, double width, double height)
{
    QPainterPath a = polyline({{left, top + height}, {left + width / 2, top}, {left + width, top + height}});
    a.addPath(line(left + width * 0.18, top + height * 0.65, left + width * 0.82, top + height * 0.65));
    return a;
}

} // namespace

QPainterPath IconDrawings::waveform()
{
    return waveformBars(1.0);
}

QPainterPath IconDrawings::waveformCircleFill()
{
    return disc(12, 12, 11).subtracted(waveformBars(0.55));
}

QPainterPath IconDrawings::sparkles()
{
    return united({star(10, 13.5, 8.5), star(18.5, 5, 3.8), star(19.5, 19, 2.8)});
}

QPainterPath IconDrawings::wandAndStars()
{
    return united({stroked(line(3, 21, 14, 10), 2.6), star(17.5, 5, 3.5), star(21, 11.5, 2.2), star(10.5, 3.5, 2.0)});
}

QPainterPath IconDrawings::brainHeadProfile()
{
    QPainterPath head;
    head.moveTo(7, 22);
    head.lineTo(7, 17.5);
    head.cubicTo(3.5, 15.5, 2.5, 11, 4, 7.5);
    head.cubicTo(6, 3, 12.5, 1.5, 16.5, 4);
    head.cubicTo(19, 5.5, 20, 8, 20, 10.5);
    head.lineTo(21.5, 13.5);
    head.lineTo(19.5, 14);
    head.lineTo(19.5, 17);
    head.cubicTo(19.5, 18, 18.5, 18.5, 17.5, 18.5);
    head.lineTo(15.5, 18.5);
    head.lineTo(15.5, 22);
    QPainterPath brain;
    brain.moveTo(8.5, 12.5);
    brain.cubicTo(6.5, 12.5, 6.5, 9.5, 8.5, 9.5);
    brain.cubicTo(8.5, 6.5, 12.5, 6.5, 12.5, 8.5);
    brain.cubicTo(14.5, 6.5, 17.5, 8.5, 16, 10.5);
    brain.cubicTo(17.5, 12.5, 14.5, 14.5, 13, 13);
    brain.cubicTo(12, 14.5, 9, 14.5, 8.5, 12.5);
    return united({stroked(head), stroked(brain, 1.5)});
}

QPainterPath IconDrawings::lightbulb()
{
    const QRectF globe(5.5, 2.5, 13, 13);
    QPainterPath bulb;
    bulb.arcMoveTo(globe, 225);
    bulb.arcTo(globe, 225, -270);
    bulb.lineTo(15, 17);
    bulb.lineTo(9, 17);
    bulb.closeSubpath();
    return united({stroked(bulb), stroked(line(9.5, 19.5, 14.5, 19.5)), stroked(line(10.5, 22, 13.5, 22))});
}

QPainterPath IconDrawings::briefcase()
{
    QPainterPath handle;
    handle.moveTo(8.5, 7);
    handle.lineTo(8.5, 5);
    handle.quadTo(8.5, 3.5, 10, 3.5);
    handle.lineTo(14, 3.5);
    handle.quadTo(15.5, 3.5, 15.5, 5);
    handle.lineTo(15.5, 7);
    return united({stroked(roundedRect(2.5, 7, 19, 13.5, 2.5)), stroked(handle), stroked(line(2.5, 12.5, 21.5, 12.5))});
}

QPainterPath IconDrawings::textBubble()
{
    return united({bubbleOutline(), stroked(line(7, 8.5, 17, 8.5)), stroked(line(7, 12, 13.5, 12))});
}

QPainterPath IconDrawings::quoteBubble()
{
    return united({bubbleOutline(), quoteMark(9, 9), quoteMark(14, 9)});
}

QPainterPath IconDrawings::textQuote()
{
    return united({quoteMark(4, 6), quoteMark(8.5, 6), stroked(line(13, 6, 21, 6)), stroked(line(3, 13, 21, 13)),
                   stroked(line(3, 19, 16, 19))});
}

QPainterPath IconDrawings::scope()
{
    return united({ring(12, 12, 8), stroked(line(12, 1.5, 12, 6)), stroked(line(12, 18, 12, 22.5)),
                   stroked(line(1.5, 12, 6, 12)), stroked(line(18, 12, 22.5, 12)), disc(12, 12, 1.6)});
}

QPainterPath IconDrawings::checkmarkCircleFill()
{
    return disc(12, 12, 10.5).subtracted(stroked(polyline({{7, 12.5}, {10.5, 16}, {17, 8.5}}), 2.4));
}

QPainterPath IconDrawings::ellipsisCircle()
{
    return united({ring(12, 12, 9.5), disc(8, 12, 1.4), disc(12, 12, 1.4), disc(16, 12, 1.4)});
}

QPainterPath IconDrawings::arrowUpForward()
{
    return united({stroked(line(6, 18, 17.5, 6.5), 2.0), stroked(polyline({{8.5, 6}, {18, 6}, {18, 15.5}}), 2.0)});
}

QPainterPath IconDrawings::macwindow()
{
    return united({stroked(roundedRect(2.5, 4, 19, 16, 2.5)), stroked(line(2.5, 8.5, 21.5, 8.5)), disc(5.3, 6.3, 0.9),
                   disc(7.8, 6.3, 0.9), disc(10.3, 6.3, 0.9)});
}

QPainterPath IconDrawings::checklist()
{
    QPainterPath rows;
    for (double y : {6.0, 12.0, 18.0}) {
        rows.addPath(polyline({{2.5, y}, {4.2, y + 1.7}, {7.5, y - 2}}));
        rows.addPath(line(10.5, y, 21.5, y));
    }
    return stroked(rows);
}

QPainterPath IconDrawings::characterTextbox()
{
    return united({stroked(roundedRect(2.5, 3.5, 19, 17, 3)), stroked(letterA(8, 7.5, 8, 9.5))});
}

QPainterPath IconDrawings::textformat()
{
    QPainterPath small;
    small.addEllipse(QPointF(17.8, 15.5), 3.2, 3.5);
    small.addPath(line(21, 11.5, 21, 19));
    return united({stroked(letterA(2, 5, 11, 14), 2.0), stroked(small)});
}

QPainterPath IconDrawings::book()
{
    QPainterPath pages;
    pages.moveTo(12, 6.5);
    pages.quadTo(7, 3.5, 2.5, 4.5);
    pages.lineTo(2.5, 18.5);
    pages.quadTo(7, 17.5, 12, 20.5);
    pages.quadTo(17, 17.5, 21.5, 18.5);
    pages.lineTo(21.5, 4.5);
    pages.quadTo(17, 3.5, 12, 6.5);
    pages.lineTo(12, 20.5);
    return stroked(pages);
}

QPainterPath IconDrawings::globe()
{
    QPainterPath lines;
    lines.addEllipse(QPointF(12, 12), 4.2, 9.5);
    lines.addPath(line(2.5, 12, 21.5, 12));
    lines.addPath(line(4, 7, 20, 7));
    lines.addPath(line(4, 17, 20, 17));
    return united({ring(12, 12, 9.5), stroked(lines, 1.4)});
}

QPainterPath IconDrawings::appleLogo()
{
    QPainterPath body;
    body.moveTo(12, 7.5);
    body.cubicTo(9, 5.5, 3.5, 6.5, 4, 12.5);
    body.cubicTo(4.5, 18, 8, 22, 10, 21.5);
    body.cubicTo(11, 21.2, 13, 21.2, 14, 21.5);
    body.cubicTo(16, 22, 19.5, 18, 20, 12.5);
    body.cubicTo(20.5, 6.5, 15, 5.5, 12, 7.5);
    body.closeSubpath();
    QPainterPath leaf;
    leaf.moveTo(12, 6.5);
    leaf.cubicTo(12, 4, 13.5, 2.5, 16, 2);
    leaf.cubicTo(16, 4.5, 14.5, 6, 12, 6.5);
    leaf.closeSubpath();
    return united({body, leaf});
}

QPainterPath IconDrawings::xmark()
{
    return united({stroked(line(6, 6, 18, 18), 2.4), stroked(line(18, 6, 6, 18), 2.4)});
}

QPainterPath IconDrawings::bubbleLeft()
{
    return bubbleOutline();
}

QPainterPath IconDrawings::circle()
{
    return ring(12, 12, 9.5);
}

QPainterPath IconDrawings::neutralGlyph()
{
    return united({stroked(disc(12, 12, 8), 1.6), disc(12, 12, 2.5)});
}

QPainterPath IconDrawings::infoCircle()
{
    return united({ring(12, 12, 9.5), disc(12, 7.8, 1.3), stroked(line(12, 11, 12, 16.5), 2.0)});
}

QPainterPath IconDrawings::exclamationmarkCircleFill()
{
    return disc(12, 12, 10.5).subtracted(united({stroked(line(12, 6.5, 12, 13), 2.4), disc(12, 17, 1.5)}));
}
