#pragma once

#include <QWidget>

class QPainter;
class QVBoxLayout;

// A page's card: a white rounded rectangle outlined by a 1 px Palette::mutedFill stroke. Content goes
// into body(), a vertical layout with `padding` on every side and no spacing (set it as the page needs).
class Card : public QWidget
{
    Q_OBJECT

public:
    Card(int radius, int padding, QWidget* parent = nullptr);

    QVBoxLayout* body() const { return m_body; }

    // The same look inside a custom paintEvent (list rows, tiles); `fill` white unless stated.
    static void paint(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill = Qt::white);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_radius;
    QVBoxLayout* m_body;
};
