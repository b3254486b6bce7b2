#include "ui/ClampedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

// QTextLayout breaks lines only at U+2028; a line feed would be drawn as a glyph.
QString withLineSeparators(QString text)
{
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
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
    m_text = text;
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
    const QString text = withLineSeparators(m_text);
    QTextLayout layout(text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        QString piece = text.mid(line.textStart(), line.textLength());
        piece.remove(QChar::LineSeparator);
        const bool more = line.textStart() + line.textLength() < text.size();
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

qreal ClampedText::lineHeight() const
{
    return QFontMetricsF(m_font).height() + m_lineSpacing;
}

int ClampedText::heightForWidth(int width) const
{
    // Box layouts ask at their own width even when the text is aligned and so kept narrower.
    const qsizetype lines = std::max<qsizetype>(1, visibleLines(std::min(width, maximumWidth())).size());
    return int(std::ceil(lines * lineHeight() - m_lineSpacing));
}

int ClampedText::naturalWidth() const
{
    const QFontMetricsF metrics(m_font);
    qreal widest = 0;
    for (const QString& paragraph : withLineSeparators(m_text).split(QChar::LineSeparator))
        widest = std::max(widest, metrics.horizontalAdvance(paragraph));
    return int(std::ceil(widest)) + 1;
}

QSize ClampedText::sizeHint() const
{
    const int width = m_preferredWidth > 0 ? std::min(m_preferredWidth, naturalWidth()) : naturalWidth();
    return {width, heightForWidth(width)};
}

QSize ClampedText::minimumSizeHint() const
{
    const int width = std::min(naturalWidth(), 40);
    return {width, heightForWidth(sizeHint().width())};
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
