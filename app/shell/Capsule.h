#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QPainter;

// A capsule (corner radius half the height) behind a row of content: badges ("AI", "LIVE"), pills.
// Content goes into body(), a horizontal layout padded `horizontal` and `vertical` pixels.
class Capsule : public QWidget
{
    Q_OBJECT

public:
    Capsule(QColor fill, int horizontal, int vertical, QWidget* parent = nullptr);

    QHBoxLayout* body() const { return m_body; }
    void setFill(const QColor& fill);
    // A stroke along the outline, inside the bounds; a width of 0 draws none.
    void setStroke(const QColor& colour, qreal width);

    static void paint(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& stroke = Qt::transparent,
                      qreal strokeWidth = 0);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QColor m_stroke = Qt::transparent;
    qreal m_strokeWidth = 0;
    QHBoxLayout* m_body;
};
