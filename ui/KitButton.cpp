#include "ui/KitButton.h"

#include "ui/FocusRing.h"
#include "ui/Palette.h"
#include "ui/RoundedPanel.h"

#include <QEvent>
#include <QPainter>

KitButton::KitButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover); // repaints on enter and leave
    setCursor(Qt::PointingHandCursor);
}

void KitButton::setDescription(const QString& what)
{
    setAccessibleName(what);
    setToolTip(what);
}

void KitButton::setFaceShape(qreal radius, const QMargins& margins)
{
    m_faceRadius = radius;
    m_faceMargins = margins;
    update();
}

QRectF KitButton::faceRect() const
{
    return QRectF(rect().marginsRemoved(m_faceMargins));
}

void KitButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFace(painter);
    if (isEnabled() && (isDown() || underMouse()))
        RoundedPanel::paint(painter, faceRect(),
                            {isDown() ? Palette::pressedVeil() : Palette::hoverVeil(), Qt::transparent, m_faceRadius});
    if (hasFocus())
        FocusRing::paint(painter, faceRect(), m_faceRadius);
}

void KitButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (isEnabled())
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    }
    QAbstractButton::changeEvent(event);
}
