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

    // The same shape inside a custom paintEvent; a stroke along the outline, inside the bounds, unless
    // `strokeWidth` is 0.
    static void paint(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& stroke = Qt::transparent,
                      qreal strokeWidth = 0);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QHBoxLayout* m_body;
};
