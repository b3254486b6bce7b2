#include "pages/PrimaryButton.h"

#include "app/shell/Fonts.h"
#include "app/shell/Palette.h"
#include "pages/PageParts.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int horizontalPadding = 20;
constexpr int verticalPadding = 8;

} // namespace

PrimaryButton::PrimaryButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setFont(Fonts::text(13, QFont::DemiBold));
    setFocusPolicy(Qt::TabFocus);
}

QSize PrimaryButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding};
}

void PrimaryButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(0.8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? Palette::accent() : PageParts::faded(Palette::textSecondary(), 0.3));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text());
}
