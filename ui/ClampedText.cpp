#include "ui/ClampedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

// Wider than any screen: a text measured this wide is as wide as a layout will let it be.
constexpr qreal widestUseful = 1024;
constexpr qsizetype keptLayouts = 4;

// QTextLayout breaks lines only at U+2028; a line feed would be drawn as a glyph.
QString withLineSeparators(QString text)
{
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

// The first `length` code units of `text`, not splitting a surrogate pair.
QString prefix(const QString& text, qsizetype length)
{
    if (length >= text.size())
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

// The first `limit` paragraphs of `text` (0: all), each without its line break.
QStringList paragraphs(const QString& text, qsizetype limit)
{
    QStringList found;
    qsizetype start = 0;
    while (limit == 0 || found.size() < limit) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        found.append(text.mid(start, end - start));
        if (end == text.size())
            break;
        const bool crlf
            = text.at(end) == QLatin1Char('\r') && end + 1 < text.size() && text.at(end + 1) == QLatin1Char('\n');
        start = end + (crlf ? 2 : 1);
    }
    return found;
}

// Whether `text` starts with Latin letters wide enough to pass `limit` by a quarter, summed one by one
// without shaping (kerning moves such text by a few per cent). False where shaping could join or
// stack characters (other scripts, emoji, combining marks, line breaks), or the text ends first.
bool plainlyWider(const QFontMetricsF& metrics, const QString& text, qreal limit)
{
    qreal sum = 0;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() >= 0x0300)
            return false;
        sum += metrics.horizontalAdvance(c);
        if (sum >= 1.25 * limit)
            return true;
    }
    return false;
}

// The advance of `paragraph`, measured only as far as it matters: up to widestUseful.
qreal limitedAdvance(const QFontMetricsF& metrics, const QString& paragraph)
{
    if (plainlyWider(metrics, paragraph, widestUseful))
        return widestUseful;
    const auto first = qsizetype(widestUseful / std::max<qreal>(1, metrics.averageCharWidth())) + 16;
    for (qsizetype length = first;; length *= 2) {
        const QString piece = prefix(paragraph, length);
        const qreal advance = metrics.horizontalAdvance(piece);
        if (advance >= widestUseful || piece.size() == paragraph.size())
            return std::min(advance, widestUseful);
    }
}

} // namespace

ClampedText::ClampedText(const QString& text, const QFont& font, const QColor& colour, int maxLines, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font)
    , m_colour(colour)
    , m_maxLines(maxLines)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    forgetLayout();
    updateGeometry();
    update();
}

void ClampedText::setLineSpacing(qreal extra)
{
    m_lineSpacing = extra;
    updateGeometry();
    update();
}

void ClampedText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void ClampedText::setPreferredWidth(int width)
{
    m_preferredWidth = width;
    updateGeometry();
}

QStringList ClampedText::visibleLines(int width) const
{
    width = std::max(1, width);
    for (const auto& [laidOutWidth, lines] : std::as_const(m_laidOut))
        if (laidOutWidth == width)
            return lines;
    // Layouts ask at a few widths in turn (the hint's, the row's): each is kept.
    if (m_laidOut.size() == keptLayouts)
        m_laidOut.removeFirst();
    m_laidOut.append({width, layOut(width)});
    return m_laidOut.last().second;
}

QStringList ClampedText::layOut(int width) const
{
    // A clamped text lays out only a prefix long enough for the lines it shows, so a long text costs
    // what its first lines cost: at first what the lines would hold in characters of average width.
    const qreal average = std::max<qreal>(1, QFontMetricsF(m_font).averageCharWidth());
    const auto estimate = qsizetype(m_maxLines * (width / average) * 1.5) + 16;
    for (qsizetype length = estimate;; length *= 2) {
        const QString shown = m_maxLines > 0 ? prefix(m_text, length) : m_text;
        bool complete = true;
        QStringList lines = layOutLines(withLineSeparators(shown), shown.size() < m_text.size(), width, complete);
        if (complete)
            return lines;
    }
}

QStringList ClampedText::layOutLines(const QString& text, bool cut, int width, bool& complete) const
{
    QTextLayout layout(text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    complete = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const qsizetype end = line.textStart() + line.textLength();
        if (cut && end >= text.size()) {
            // The line runs into the cut: what follows it is unknown, so is where it breaks.
            complete = false;
            break;
        }
        QString piece = text.mid(line.textStart(), line.textLength());
        piece.remove(QChar::LineSeparator);
        const bool more = cut || end < text.size();
        if (more && m_maxLines > 0 && lines.size() == m_maxLines - 1) {
            // The last allowed line says that text was left out.
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            lines.append(QFontMetricsF(m_font).elidedText(piece + QChar(0x2026), Qt::ElideRight, width));
            break;
        }
        lines.append(piece);
    }
    layout.endLayout();
    return lines;
}

void ClampedText::forgetLayout()
{
    m_laidOut.clear();
    m_naturalWidth = -1;
    m_firstAdvance = 0;
}

qreal ClampedText::lineHeight() const
{
    return QFontMetricsF(m_font).height() + m_lineSpacing;
}

int ClampedText::heightForWidth(int width) const
{
    // Box layouts ask at their own width even when the text is aligned and so kept narrower.
    width = std::min(width, maximumWidth());
    if (width >= naturalWidth() && m_naturalLines > 0)
        return naturalHeight(); // every paragraph on a line of its own, without laying one out
    if (fillsEveryLine(width))
        return int(std::ceil(m_maxLines * lineHeight() - m_lineSpacing));
    const qsizetype lines = std::max<qsizetype>(1, visibleLines(width).size());
    return int(std::ceil(lines * lineHeight() - m_lineSpacing));
}

int ClampedText::naturalWidth() const
{
    if (m_naturalWidth >= 0)
        return m_naturalWidth;
    const QFontMetricsF metrics(m_font);
    qreal widest = 0;
    // Paragraphs below the last line shown do not widen it.
    const QStringList shown = paragraphs(m_text, m_maxLines);
    for (const QString& paragraph : shown) {
        const qreal advance = limitedAdvance(metrics, paragraph);
        if (&paragraph == &shown.first())
            m_firstAdvance = advance;
        widest = std::max(widest, advance);
    }
    m_naturalWidth = int(std::ceil(widest)) + 1;
    m_naturalLines = widest < widestUseful ? int(shown.size()) : 0;
    return m_naturalWidth;
}

// Whether the first paragraph alone fills every line allowed at `width`, so that the height is known
// without a layout (layouts ask at several widths, and a long text is shaped for each). A wrapped line
// holds at most `width` of the paragraph's advance, and a break drops at most the space it falls on.
bool ClampedText::fillsEveryLine(int width) const
{
    if (m_maxLines <= 0)
        return false;
    naturalWidth(); // measures the first paragraph as far as the widest useful
    const QFontMetricsF metrics(m_font);
    const qreal needed = m_maxLines * (width + metrics.horizontalAdvance(QLatin1Char(' ')));
    // Wider rows: plain Latin text is summed as far as they need, without shaping.
    return m_firstAdvance >= needed || plainlyWider(metrics, paragraphs(m_text, 1).first(), needed);
}

int ClampedText::naturalHeight() const
{
    // At its natural width each paragraph is one line. A clamped text wider than a layout needs fills
    // its lines: a hint, which saves laying a long text out at a width no row has.
    const int width = naturalWidth();
    if (m_naturalLines == 0 && m_maxLines == 0)
        return heightForWidth(width);
    const int lines = m_naturalLines > 0 ? m_naturalLines : m_maxLines;
    return int(std::ceil(lines * lineHeight() - m_lineSpacing));
}

QSize ClampedText::sizeHint() const
{
    if (m_preferredWidth > 0 && m_preferredWidth < naturalWidth())
        return {m_preferredWidth, heightForWidth(m_preferredWidth)};
    if (m_maxLines > 0 && m_naturalLines == 0) {
        // Too long for its lines at any width: it would like the widest width at which it is known to
        // fill them all, where a layout asking its height lays nothing out.
        const qreal space = QFontMetricsF(m_font).horizontalAdvance(QLatin1Char(' '));
        const int filled = int(widestUseful / m_maxLines - space);
        return {filled, naturalHeight()};
    }
    return {naturalWidth(), naturalHeight()};
}

QSize ClampedText::minimumSizeHint() const
{
    return {std::min(naturalWidth(), 40), sizeHint().height()};
}

void ClampedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_colour);
    const QFontMetricsF metrics(m_font);
    qreal y = 0;
    for (const QString& line : visibleLines(width())) {
        const QRectF box(0, y, width(), metrics.height());
        painter.drawText(box, int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop, line);
        y += lineHeight();
    }
}
