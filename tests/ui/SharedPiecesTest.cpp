#include "ui/Capsule.h"
#include "ui/Card.h"
#include "ui/Chip.h"
#include "ui/Fonts.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"
#include "ui/Spinner.h"

#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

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
