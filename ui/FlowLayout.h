#pragma once

#include <QLayout>
#include <QList>
#include <QPoint>
#include <QSize>

// Lays its items out left to right at their size hints and wraps them into further rows, top to bottom,
// like words in a paragraph. An item breaks to a new row only when it is not the first of its row and
// would end past the width; an item wider than the width gets a row of its own and sticks out. Its height
// follows its width (height-for-width); nothing is cached between layout passes. Main thread.
class FlowLayout : public QLayout
{
    Q_OBJECT

public:
    struct Arrangement
    {
        QList<QPoint> positions; // top-left of each item, in item order, relative to the top-left corner
        QSize size; // width: the largest x reached, so the widest row plus one spacing; height: no spacing below
    };

    // The shared computation: `sizes` in item order; `maxWidth` 0 stands for "no width given", which
    // puts every item on a row of its own.
    static Arrangement arrange(const QList<QSize>& sizes, int maxWidth, int spacing);

    // `spacing`: between neighbours in a row and between rows.
    explicit FlowLayout(int spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    // The size the arrangement takes at `width` (contents margins included).
    QSize sizeThatFits(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    // No width given: one item per row.
    QSize sizeHint() const override { return sizeThatFits(0); }
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return sizeThatFits(width).height(); }
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> shownItems() const;
    static QList<QSize> idealSizes(const QList<QLayoutItem*>& items);

    QList<QLayoutItem*> m_items;
};
