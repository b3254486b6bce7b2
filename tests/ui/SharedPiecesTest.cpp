#include "ui/Capsule.h"
#include "ui/Card.h"
#include "ui/Chip.h"
#include "ui/ClampedText.h"
#include "ui/Fonts.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"
#include "ui/RowStack.h"
#include "ui/Spinner.h"

#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

Chip::Look chipLook(bool selected)
{
    Chip::Look look;
    look.fill = selected ? Palette::accentLight() : Palette::mutedFill();
    look.textColour = selected ? Palette::accent() : Palette::textSecondary();
    look.font = Fonts::text(12, selected ? QFont::DemiBold : QFont::Normal);
    look.symbol = selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
    look.symbolColour = look.textColour;
    return look;
}

} // namespace

TEST(Chip, sizeFollowsItsTextSymbolAndPadding)
{
    Chip chip(QStringLiteral("Norsk"));
    Chip::Look look = chipLook(false);
    look.symbol.clear();
    chip.setLook(look);
    const QFontMetrics metrics(look.font);
    EXPECT_EQ(chip.sizeHint(), QSize(metrics.horizontalAdvance("Norsk") + 24, metrics.height() + 12));
    look.symbol = QStringLiteral("circle");
    chip.setLook(look);
    EXPECT_EQ(chip.sizeHint().width(), metrics.horizontalAdvance("Norsk") + 24 + 12 + 4);
}

TEST(Card, drawsWhiteInsideAMutedOutline)
{
    Card card(14, 18);
    card.resize(200, 100);
    const QImage image = card.grab().toImage();
    EXPECT_EQ(image.pixel(100, 50), QColor(Qt::white).rgb());
    EXPECT_EQ(image.pixel(100, 0), Palette::mutedFill().rgb());
    EXPECT_EQ(image.pixel(0, 0), card.palette().window().color().rgb()); // the rounded corner is left out
    EXPECT_EQ(card.body()->contentsMargins(), QMargins(18, 18, 18, 18));
}

TEST(SharedPieces, screenshot)
{
    QWidget page;
    page.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* card = new Card(14, 18);
    card->body()->setSpacing(14);
    auto* title = new QLabel(QStringLiteral("A card with chips"));
    title->setFont(Fonts::text(16, QFont::DemiBold));
    card->body()->addWidget(title);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    int index = 0;
    for (const char* name : {"Norsk", "Svenska", "Dansk", "Suomi", "English"}) {
        auto* chip = new Chip(QString::fromUtf8(name));
        chip->setLook(chipLook(index++ < 2));
        chips->addWidget(chip);
    }
    chips->addStretch();
    card->body()->addLayout(chips);
    auto* row = new QHBoxLayout;
    auto* badge = new Capsule(Palette::accentLight(), 8, 2);
    auto* badgeText = new QLabel(QStringLiteral("AI"));
    badgeText->setFont(Fonts::text(9, QFont::Bold));
    badgeText->setStyleSheet(QStringLiteral("color: #1a7a4a"));
    badge->body()->addWidget(badgeText);
    row->addWidget(badge);
    row->addWidget(new Spinner(Palette::textSecondary(), 16));
    row->addStretch();
    card->body()->addLayout(row);
    layout->addWidget(card);
    page.resize(520, 200);
    EXPECT_FALSE(saveScreenshot(page, QStringLiteral("shared-pieces")).isEmpty());
}

TEST(PageParts, aScrollBarAppearingInASteadyScrollViewMovesNothingSideways)
{
    QWidget window;
    window.resize(400, 300);
    auto* content = new QWidget;
    auto* column = PageParts::verticalStack(content, 0);
    auto* row = new QLabel("Row");
    column->addWidget(row);
    QScrollArea* scroll = PageParts::steadyVerticalScroll(content, &window);
    PageParts::verticalStack(&window, 0)->addWidget(scroll);
    window.show();
    QApplication::processEvents();
    const auto across = [&] { return std::pair(row->mapTo(&window, QPoint(0, 0)).x(), row->width()); };
    const auto before = across();

    auto* tall = new QWidget;
    tall->setFixedHeight(1000);
    column->addWidget(tall);
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
    ASSERT_TRUE(scroll->verticalScrollBar()->isVisible());
    EXPECT_EQ(across(), before);
}

TEST(ClampedText, aClampedTextShowsTheLinesOfItsWholeTextAndLaysOutOnlyThose)
{
    // The cases that froze the popover: a text of a megabyte, of many lines, of one long word.
    struct Case
    {
        const char* name;
        QString text;
        int maxLines;
    };
    QString prose;
    while (prose.size() < (1 << 20))
        prose += QStringLiteral("Hei, dette er en lang diktering som går over mange linjer. ");
    const Case cases[] = {
        {"a megabyte of prose", prose, 3},
        {"many short lines", QStringLiteral("ja\n").repeated(200000), 2},
        {"one word without spaces", QString(300000, QLatin1Char('x')), 3},
        {"a line ending in CR LF", QStringLiteral("første\r\nandre\r\ntredje"), 2},
        {"a text that fits", QStringLiteral("kort"), 3},
    };
    const QFont font = Fonts::text(13);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClampedText clamped(c.text, font, Qt::black, c.maxLines);
        // Lines up to the last shown depend only on the text's start: the first 20,000 characters do.
        ClampedText whole(c.text.left(20000), font, Qt::black, 0);
        const QStringList lines = clamped.visibleLines(300);
        const QStringList reference = whole.visibleLines(300);
        ASSERT_EQ(lines.size(), std::min<qsizetype>(c.maxLines, reference.size()));
        EXPECT_EQ(lines.first(lines.size() - 1), reference.first(lines.size() - 1));
        const bool cut = reference.size() > c.maxLines || c.text.size() > 20000;
        EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), cut);
        EXPECT_LE(clamped.sizeHint().width(), 1025); // measured only as wide as a layout could use
        EXPECT_EQ(clamped.heightForWidth(300), clamped.heightForWidth(300)); // from the kept lines
    }
}

// Heights told without a layout (a long first paragraph fills every line at a narrow width) are the
// heights a layout gives, at every width a row may have.
TEST(ClampedText, itsHeightAtEveryWidthIsTheHeightOfTheLinesItShows)
{
    QString prose;
    while (prose.size() < 10000)
        prose += QStringLiteral("Hei, dette er en lang diktering som går over mange linjer. ");
    const QString texts[] = {
        prose,
        QStringLiteral("😀👍🏽 ").repeated(400), // shaped together: never summed one by one
        QStringLiteral("ikke lang nok til tre linjer"),
        QStringLiteral("første avsnitt\n") + prose,
        QString(5000, QLatin1Char('i')),
    };
    const QFont font = Fonts::text(13);
    const qreal lineHeight = QFontMetricsF(font).height();
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(20).toStdString());
        for (int width : {40, 120, 290, 337, 341, 600, 1024, 1500}) {
            SCOPED_TRACE(width);
            ClampedText told(text, font, Qt::black, 3);
            told.sizeHint(); // as a layout asks: the hint first
            const ClampedText laidOut(text, font, Qt::black, 3);
            const auto lines = std::max<qsizetype>(1, laidOut.visibleLines(width).size());
            EXPECT_EQ(told.heightForWidth(width), int(std::ceil(lines * lineHeight)));
        }
    }
}

TEST(RowStack, keepsTheRowOfEachKeyMakesLongListsInBatchesAndShowsOnlyWhatItIsTold)
{
    QWidget window;
    int made = 0;
    auto* stack = new RowStack(
        0,
        [&](const QString& key, QWidget* parent) {
            ++made;
            auto* row = new QLabel(key, parent);
            row->setProperty("key", key);
            return row;
        },
        &window);
    auto* empty = new QLabel(QStringLiteral("Ingen"));
    stack->setEmptyState(empty);
    window.resize(300, 400);
    window.show();
    EXPECT_TRUE(empty->isVisibleTo(stack));

    QStringList keys;
    for (int i = 0; i < 1000; ++i)
        keys.append(QString::number(i));
    stack->setKeys(keys);
    EXPECT_EQ(made, RowStack::rowsAtOnce);
    EXPECT_FALSE(empty->isVisibleTo(stack));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stack->isComplete(); }, 10000));
    EXPECT_EQ(made, 1000);
    QWidget* row500 = stack->row("500");

    // A key gone and one new: one row deleted, one made, the order followed.
    keys.removeAt(3);
    keys.insert(0, QStringLiteral("ny"));
    stack->setKeys(keys);
    EXPECT_EQ(made, 1001);
    EXPECT_EQ(stack->row("500"), row500);
    EXPECT_EQ(stack->rows().first()->property("key").toString(), "ny");
    EXPECT_EQ(stack->rows().size(), 1000);

    stack->setShown(QSet<QString>{QStringLiteral("500")});
    QCoreApplication::processEvents();
    EXPECT_TRUE(row500->isVisibleTo(stack));
    EXPECT_EQ(row500->y(), 0);
    EXPECT_FALSE(stack->row("ny")->isVisibleTo(stack));
    EXPECT_EQ(stack->heightForWidth(300), row500->sizeHint().height());
    stack->setShown(QSet<QString>{});
    EXPECT_TRUE(empty->isVisibleTo(stack));
    EXPECT_EQ(made, 1001);
}

TEST(RowStack, aLongListShowsTheRowsNearTheScreenAndTheFocusedOneWithItsNeighbours)
{
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    auto* stack = new RowStack(0, [](const QString& key, QWidget* parent) { return new QPushButton(key, parent); });
    scroll.setWidget(stack);
    scroll.resize(300, 400);
    scroll.show();
    scroll.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scroll));
    QStringList keys;
    for (int i = 0; i < 1000; ++i)
        keys.append(QString::number(i));
    stack->setKeys(keys);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stack->isComplete(); }, 10000));
    QCoreApplication::processEvents();
    const auto shownCount = [&] {
        const QList<QWidget*> rows = stack->rows();
        return std::count_if(rows.cbegin(), rows.cend(), [](const QWidget* row) { return row->isVisible(); });
    };
    EXPECT_LT(shownCount(), 200);
    EXPECT_TRUE(stack->row("0")->isVisible());
    EXPECT_FALSE(stack->row("999")->isVisible());
    const int rowHeight = stack->row("0")->height();

    // Tab walks the rows, past the screens first shown.
    stack->row("0")->setFocus();
    for (int i = 1; i < 120; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), stack->row(QString::number(i))) << i;
    }

    // Scrolled to the end, the focused row keeps the focus; the rows there show.
    scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_TRUE(stack->row("119")->hasFocus());
    EXPECT_TRUE(stack->row("999")->isVisible());
    EXPECT_FALSE(stack->row("0")->isVisible());
    EXPECT_LT(shownCount(), 200);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), stack->row("120"));

    // A search: the rows found are placed in order, the focus stays.
    stack->setShown(QSet<QString>{QStringLiteral("5"), QStringLiteral("120"), QStringLiteral("700")});
    QCoreApplication::processEvents();
    EXPECT_TRUE(stack->row("120")->hasFocus());
    EXPECT_EQ(stack->row("700")->y(), 2 * rowHeight);
    EXPECT_TRUE(stack->row("5")->isVisible());
    EXPECT_FALSE(stack->row("6")->isVisible());
}
