#pragma once

#include "ui/FlowLayout.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

// Texts as capsule chips (`font` in `textColour` on `fill`, padded 8 x 4) flowing left to right and
// wrapping like words, `spacing` apart; as FlowLayout arranges widgets, but drawn by one widget, so
// thousands of chips cost what their texts' widths cost. Its height follows its width. Main thread.
class ChipFlow : public QWidget
{
    Q_OBJECT

public:
    struct Look
    {
        QFont font;
        QColor textColour;
        QColor fill;
        int spacing = 6;
    };

    ChipFlow(const QStringList& texts, const Look& look, QWidget* parent = nullptr);

    const QStringList& texts() const { return m_texts; }
    // The arrangement at `width`: the widest row plus one spacing, and the height.
    QSize sizeThatFits(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return sizeThatFits(width).height(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const FlowLayout::Arrangement& arrangement(int width) const;

    QStringList m_texts;
    Look m_look;
    QList<QSize> m_sizes;
    mutable FlowLayout::Arrangement m_arrangement; // at m_arrangedWidth
    mutable int m_arrangedWidth = -1;
};
