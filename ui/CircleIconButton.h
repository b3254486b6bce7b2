#pragma once

#include "ui/KitButton.h"

#include <QColor>

// A borderless round button: a symbol centred on a filled circle.
class CircleIconButton : public KitButton
{
    Q_OBJECT

public:
    struct Look
    {
        QString symbol;
        int symbolSize;
        int diameter;
        QColor symbolColour;
        QColor fill;
    };

    explicit CircleIconButton(Look look, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {m_look.diameter, m_look.diameter}; }

protected:
    void paintFace(QPainter& painter) override;

private:
    Look m_look;
};

// The small round face of the pages' and the mode editor's close, edit and delete buttons: `symbolName`
// at `size` pixels in Palette::textSecondary on a 24 x 24 circle of Palette::mutedFill. (Symbols here are
// drawings of one weight, so the face has no weight of its own.)
CircleIconButton* circleIconLabel(const QString& symbolName, int size, QWidget* parent = nullptr);
