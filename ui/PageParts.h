#pragma once

#include "ui/Card.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QVBoxLayout>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QWidget;

// Small pieces the pages repeat: texts and symbols in a colour, dividers, cards of rows. Main thread.
namespace PageParts {

// `colour` with its opacity multiplied by `opacity`.
QColor faded(const QColor& colour, qreal opacity);
// A one-line text that does not wrap.
QLabel* label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);
// What label() gives its text, for labels of other kinds: `font`, `colour`, and plain text.
void setTextLook(QLabel* label, const QFont& font, const QColor& colour);
// `name` drawn in a `size` x `size` square, tinted `colour`.
QLabel* symbol(const QString& name, int size, const QColor& colour, QWidget* parent = nullptr);
// Has `widget` fill its background with `colour` (its palette's Window role).
void fillBackground(QWidget* widget, const QColor& colour);
// A vertical stack without margins, `spacing` apart, as `owner`'s layout.
QVBoxLayout* verticalStack(QWidget* owner, int spacing);
// The same side by side; without an owner, a layout to nest or to hand to a widget later.
QHBoxLayout* horizontalStack(QWidget* owner, int spacing);
// A frameless vertical scroll view showing the page's background, holding `content`.
QScrollArea* verticalScroll(QWidget* content, QWidget* parent);
// The same, keeping the scroll bar's width free while the bar is hidden, so the content never shifts
// when it appears: a page's scroll view.
QScrollArea* steadyVerticalScroll(QWidget* content, QWidget* parent);
// Fills `page` with a steady vertical scroll view of a column padded 24 on every side, its rows `spacing`
// apart, and returns the column; its widget is the scrolled content, the parent of the page's rows.
QVBoxLayout* pageColumn(QWidget* page, int spacing);
// A page's title: rounded 24 px in Palette::textPrimary.
QLabel* pageTitle(const QString& text, QWidget* parent = nullptr);
// A card's heading: `symbol` (14 px, Palette::accent) and `title` (semibold 16 px, Palette::textPrimary),
// 8 apart, at the leading edge.
QWidget* sectionHeader(const QString& symbol, const QString& title, QWidget* parent = nullptr);
// Puts `next` where `current` was, or above the closing stretch of `page` the first time, and makes it
// current. The old widget is deleted later: the click that asked for the change may come from inside it.
void replaceSection(QVBoxLayout* page, QWidget*& current, QWidget* next);
// The colour of a hairline between rows: the platform's separator at opacity 0.3.
QColor hairline();
// A horizontal hairline at opacity 0.3, starting `leadingInset` from the leading edge.
QWidget* divider(int leadingInset = 0, QWidget* parent = nullptr);

// A card (radius 12, no padding) with the row `makeRow(item, card)` of each of `items`, a divider
// starting `dividerInset` from the leading edge between each two.
template <class Items, class MakeRow>
Card* rowCard(const Items& items, int dividerInset, MakeRow makeRow, QWidget* parent = nullptr)
{
    auto* card = new Card(12, 0, parent);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            card->body()->addWidget(divider(dividerInset, card));
        card->body()->addWidget(makeRow(items.at(i), card));
    }
    return card;
}
// What a card of rows shows without rows: `symbol` (28 px, Palette::accent at opacity 0.3) over `text`
// (14 px, Palette::textSecondary) and, unless empty, `detail` (12 px, Palette::textSecondary at opacity
// 0.7); each centred, 8 apart, with `margin` above and below.
QWidget* emptyRowsState(const QString& symbol, const QString& text, const QString& detail, int margin,
                        QWidget* parent = nullptr);

} // namespace PageParts
