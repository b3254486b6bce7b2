#include "ui/ChipFlow.h"

#include "ui/RoundedPanel.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 4;

} // namespace

ChipFlow::ChipFlow(const QStringList& texts, const Look& look, QWidget* parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_look(look)
{
    const QFontMetrics metrics(look.font);
    m_sizes.reserve(texts.size());
    for (const QString& text : texts)
        m_sizes.append(
            QSize(metrics.horizontalAdvance(text) + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

const FlowLayout::Arrangement& ChipFlow::arrangement(int width) const
{
    if (width != m_arrangedWidth) {
        m_arrangement = FlowLayout::arrange(m_sizes, width, m_look.spacing);
        m_arrangedWidth = width;
    }
    return m_arrangement;
}

QSize ChipFlow::sizeThatFits(int width) const
{
    return arrangement(width).size;
}

QSize ChipFlow::sizeHint() const
{
    int widest = 0;
    for (const QSize& size : m_sizes)
        widest = std::max(widest, size.width());
    return {widest, heightForWidth(widest)};
}

QSize ChipFlow::minimumSizeHint() const
{
    return {0, 0};
}

void ChipFlow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setFont(m_look.font);
    const FlowLayout::Arrangement& placed = arrangement(width());
    for (qsizetype i = 0; i < m_texts.size(); ++i) {
        const QRect chip(placed.positions.at(i), m_sizes.at(i));
        if (!chip.intersects(event->rect()))
            continue;
        RoundedPanel::paint(painter, chip, {m_look.fill});
        painter.setPen(m_look.textColour);
        painter.drawText(chip, Qt::AlignCenter, m_texts.at(i));
    }
}
