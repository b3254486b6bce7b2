#include "ui/PageParts.h"

#include "ui/Fonts.h"
#include "ui/Icons.h"
#include "ui/Palette.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace PageParts {

namespace {

class Hairline final : public QWidget
{
public:
    explicit Hairline(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), hairline()); }
};

// A scroll view that keeps the scroll bar's width free while the bar is hidden, so nothing in it moves
// sideways when the content grows past the height and the bar appears.
class SteadyScrollArea final : public QScrollArea
{
public:
    explicit SteadyScrollArea(QWidget* parent)
        : QScrollArea(parent)
    {
        connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &SteadyScrollArea::reserveBarWidth);
        reserveBarWidth();
    }

private:
    void reserveBarWidth()
    {
        const bool barShown = verticalScrollBar()->maximum() > verticalScrollBar()->minimum();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        setViewportMargins(0, 0, barShown ? 0 : bar, 0);
    }
};

QScrollArea* setUpVerticalScroll(QScrollArea* scroll, QWidget* content)
{
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

} // namespace

QColor faded(const QColor& colour, qreal opacity)
{
    QColor result = colour;
    result.setAlphaF(float(colour.alphaF() * opacity));
    return result;
}

QColor hairline()
{
    return faded(Palette::separator(), 0.3);
}

QLabel* label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    setTextLook(label, font, colour);
    return label;
}

void setTextLook(QLabel* label, const QFont& font, const QColor& colour)
{
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    // Explicit: inside a button a label would otherwise draw in the button's text colour.
    label->setForegroundRole(QPalette::WindowText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel* symbol(const QString& name, int size, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    label->setPixmap(Icons::pixmap(name, size, colour, ratio));
    label->setFixedSize(size, size);
    return label;
}

void fillBackground(QWidget* widget, const QColor& colour)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

QVBoxLayout* verticalStack(QWidget* owner, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout* horizontalStack(QWidget* owner, int spacing)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QScrollArea* verticalScroll(QWidget* content, QWidget* parent)
{
    return setUpVerticalScroll(new QScrollArea(parent), content);
}

QScrollArea* steadyVerticalScroll(QWidget* content, QWidget* parent)
{
    return setUpVerticalScroll(new SteadyScrollArea(parent), content);
}

QVBoxLayout* pageColumn(QWidget* page, int spacing)
{
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(spacing);
    verticalStack(page, 0)->addWidget(steadyVerticalScroll(content, page));
    return column;
}

QLabel* pageTitle(const QString& text, QWidget* parent)
{
    return label(text, Fonts::rounded(24), Palette::textPrimary(), parent);
}

QWidget* sectionHeader(const QString& symbol, const QString& title, QWidget* parent)
{
    auto* header = new QWidget(parent);
    QHBoxLayout* row = horizontalStack(header, 8);
    row->addWidget(PageParts::symbol(symbol, 14, Palette::accent(), header));
    row->addWidget(label(title, Fonts::text(16, QFont::DemiBold), Palette::textPrimary(), header));
    row->addStretch();
    return header;
}

void replaceSection(QVBoxLayout* page, QWidget*& current, QWidget* next)
{
    int index = page->count() - 1; // above the closing stretch
    if (current) {
        index = page->indexOf(current);
        page->removeWidget(current);
        current->hide();
        current->deleteLater();
    }
    page->insertWidget(index, next);
    current = next;
}

QWidget* divider(int leadingInset, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(leadingInset, 0, 0, 0);
    layout->addWidget(new Hairline(row));
    return row;
}

QWidget* emptyRowsState(const QString& symbol, const QString& text, const QString& detail, int margin, QWidget* parent)
{
    auto* state = new QWidget(parent);
    auto* layout = new QVBoxLayout(state);
    layout->setContentsMargins(0, margin, 0, margin);
    layout->setSpacing(8);
    layout->addWidget(PageParts::symbol(symbol, 28, faded(Palette::accent(), 0.3), state), 0, Qt::AlignHCenter);
    layout->addWidget(label(text, Fonts::text(14), Palette::textSecondary(), state), 0, Qt::AlignHCenter);
    if (!detail.isEmpty())
        layout->addWidget(label(detail, Fonts::text(12), faded(Palette::textSecondary(), 0.7), state), 0,
                          Qt::AlignHCenter);
    return state;
}

} // namespace PageParts
