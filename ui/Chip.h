#pragma once

#include "ui/KitButton.h"

#include <QColor>
#include <QFont>

// A capsule-shaped button of an optional leading symbol and a text: language chips, filter chips,
// small capsule buttons ("Open Settings"). Its look is set whole by the page from its own rules
// (selected or not); the chip only draws it. Sizes are logical pixels.
class Chip : public KitButton
{
    Q_OBJECT

public:
    struct Look
    {
        QColor fill;
        QColor textColour;
        QFont font;
        QColor stroke = Qt::transparent; // 1 px capsule outline when not transparent
        QString symbol; // none when empty
        QColor symbolColour;
        int symbolSize = 12;
        int horizontalPadding = 12;
        int verticalPadding = 6;
        int spacing = 4; // between the symbol and the text
    };

    explicit Chip(const QString& text, QWidget* parent = nullptr);

    void setLook(const Look& look);
    const Look& look() const { return m_look; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintFace(QPainter& painter) override;

private:
    Look m_look;
};
