#pragma once

#include "ui/RowStack.h"

// A card's look (radius 12, no padding) behind a RowStack, with a hairline starting `dividerInset` from
// the leading edge between each two rows shown. Main thread.
class RowCard : public RowStack
{
    Q_OBJECT

public:
    RowCard(int dividerInset, MakeRow makeRow, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_dividerInset;
};
