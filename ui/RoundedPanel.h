#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// The one shape behind the interface's cards, capsules, fields, discs, tiles and buttons: a rounded
// rectangle with a fill and an optional 1 px outline. As a widget it paints itself behind its children;
// paint() draws the same inside another widget's paintEvent.
class RoundedPanel : public QWidget
{
    Q_OBJECT

public:
    // A radius that makes the ends half circles (a circle on a square).
    static constexpr qreal capsule = -1;

    struct Look
    {
        QColor fill;
        QColor stroke = Qt::transparent; // no outline when transparent
        qreal radius = capsule;
    };

    explicit RoundedPanel(Look look, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    void setLook(const Look& look);

    // The outline lies inside `rect`, on whole pixels.
    static void paint(QPainter& painter, const QRectF& rect, const Look& look);
    // The corner radius drawn for `radius` (capsule included) in a rectangle `height` high.
    static qreal cornerRadius(qreal radius, qreal height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};
