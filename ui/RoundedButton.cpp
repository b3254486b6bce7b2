#include "ui/RoundedButton.h"

#include "ui/ButtonFace.h"
#include "ui/Icons.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"
#include "ui/RoundedPanel.h"

#include <QFontMetrics>
#include <QPainter>

RoundedButton::Look RoundedButton::accentLook(const QFont& font)
{
    Look look;
    look.fill = Palette::accent();
    look.disabledFill = PageParts::faded(Palette::textSecondary(), 0.3);
    look.textColour = Qt::white;
    look.font = font;
    return look;
}

RoundedButton::RoundedButton(const QString& text, Look look, QWidget* parent)
    : KitButton(parent)
    , m_look(std::move(look))
{
    setText(text);
    setAccessibleName(text);
    setFont(m_look.font);
    setFaceShape(m_look.radius);
}

QSize RoundedButton::sizeHint() const
{
    return ButtonFace::contentSize(m_look.font, text(), m_look.symbol, m_look.symbolSize, m_look.spacing)
        + QSize(2 * m_look.horizontalPadding, 2 * m_look.verticalPadding);
}

void RoundedButton::paintFace(QPainter& painter)
{
    RoundedPanel::paint(painter, rect(), {currentFill(), Qt::transparent, qreal(m_look.radius)});

    // The symbol and the text centred together.
    const QFontMetrics metrics(m_look.font);
    const int textWidth = metrics.horizontalAdvance(text());
    const int symbolWidth = m_look.symbol.isEmpty() ? 0 : m_look.symbolSize + m_look.spacing;
    int x = (width() - textWidth - symbolWidth) / 2;
    if (!m_look.symbol.isEmpty()) {
        const QRectF symbol(x, (height() - m_look.symbolSize) / 2.0, m_look.symbolSize, m_look.symbolSize);
        Icons::paint(painter, symbol, m_look.symbol, m_look.textColour);
        x += symbolWidth;
    }
    painter.setFont(m_look.font);
    painter.setPen(m_look.textColour);
    painter.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}
