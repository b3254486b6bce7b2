#include "ui/RowCard.h"

#include "ui/Card.h"
#include "ui/PageParts.h"

#include <QPaintEvent>
#include <QPainter>

RowCard::RowCard(int dividerInset, MakeRow makeRow, QWidget* parent)
    : RowStack(1, std::move(makeRow), parent) // the hairline lies in the spacing, left only between rows shown
    , m_dividerInset(dividerInset)
{ }

void RowCard::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    RoundedPanel::paint(painter, rect(), Card::cardLook(12));
    bool first = true;
    for (const QWidget* row : rows()) {
        if (!row->isVisibleTo(this))
            continue;
        if (row->y() > event->rect().bottom() + 1)
            break; // the rows shown lie top to bottom
        if (!first)
            painter.fillRect(QRect(m_dividerInset, row->y() - 1, width() - m_dividerInset, 1), PageParts::hairline());
        first = false;
    }
}
