#pragma once

#include "ui/KitButton.h"

// A symbol on a rounded square: Palette::accent on Palette::accentLight when selected, else
// Palette::textSecondary on Palette::mutedFill at half opacity. The mode editor's tiles are buttons with
// an outline while selected; the Mode page's rows show one that takes no clicks of its own.
class IconTile : public KitButton
{
    Q_OBJECT

public:
    struct Look
    {
        QString symbol;
        int side;
        int symbolSize;
        bool outlinedWhenSelected = false; // a 1 px Palette::accent stroke at opacity 0.3
    };

    explicit IconTile(Look look, QWidget* parent = nullptr);

    const QString& symbol() const { return m_look.symbol; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return {m_look.side, m_look.side}; }

protected:
    void paintFace(QPainter& painter) override;

private:
    Look m_look;
    bool m_selected = false;
};
