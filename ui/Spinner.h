#pragma once

#include "ui/Tween.h"

#include <QColor>
#include <QWidget>

class QPainter;

// The circular progress indicator: twelve spokes fading round, one turn a second. Turns only while
// shown (the clock is idle otherwise).
class Spinner : public QWidget
{
    Q_OBJECT

public:
    explicit Spinner(QColor colour, int side = 16, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {m_side, m_side}; }

    // `phase`: 0...1, the fraction of a turn; for bars that draw the spinner themselves.
    static void paint(QPainter& painter, const QRectF& rect, const QColor& colour, double phase);
    // Sets `phase` to 0 and turns it round from there, one turn every secondsPerTurn, until it is set again.
    static void turn(Tween& phase);
    static constexpr double secondsPerTurn = 1.0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_colour;
    int m_side;
    Tween m_phase;
};
