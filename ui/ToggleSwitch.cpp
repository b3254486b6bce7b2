#include "ui/ToggleSwitch.h"

#include "ui/Palette.h"
#include "ui/RoundedPanel.h"

#include <QPainter>

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : KitButton(parent)
{
    setCheckable(true);
    setFixedSize(sizeHint());
    setFaceShape(RoundedPanel::capsule);
}

void ToggleSwitch::paintFace(QPainter& painter)
{
    // Off, the outline alone must show where the switch is.
    RoundedPanel::paint(painter, rect(),
                        isChecked() ? RoundedPanel::Look{Palette::accent()}
                                    : RoundedPanel::Look{Palette::separator(), Palette::controlBoundary()});
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal knob = track.height() - 3;
    const qreal x = isChecked() ? track.right() - 1.5 - knob : track.left() + 1.5;
    const QRectF knobRect(x, track.top() + 1.5, knob, knob);
    painter.setPen(QPen(QColor(0, 0, 0, 30), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);
    painter.restore();
}
