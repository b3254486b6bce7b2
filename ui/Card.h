#pragma once

#include "ui/RoundedPanel.h"

class QVBoxLayout;

// A page's card: a white rounded rectangle outlined by a 1 px Palette::mutedFill stroke. Content goes
// into body(), a vertical layout with `padding` on every side and no spacing (set it as the page needs).
class Card : public RoundedPanel
{
    Q_OBJECT

public:
    Card(int radius, int padding, QWidget* parent = nullptr);

    QVBoxLayout* body() const { return m_body; }

    // The card's look, for drawing it inside a custom paintEvent (list rows, tiles).
    static Look cardLook(qreal radius);

private:
    QVBoxLayout* m_body;
};
