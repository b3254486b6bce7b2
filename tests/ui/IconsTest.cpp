#include "ui/Icons.h"

#include "engine/ProcessingMode.h"
#include "tests/support/Screenshot.h"
#include "ui/IconDrawings.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Every symbol name the interface's views use, as their texts name them.
const QStringList usedSymbols = {
    // Floating bar, popover, shell, onboarding
    "waveform", "waveform.circle.fill", "xmark", "mic", "mic.fill", "ellipsis.circle", "power", "macwindow",
    "arrow.clockwise", "arrow.triangle.2.circlepath", "arrow.up.forward", "doc.on.doc", "trash", "checkmark",
    "checkmark.circle.fill", "circle", "exclamationmark.circle.fill", "exclamationmark.triangle.fill",
    "info.circle", "lock.shield", "globe", "wand.and.stars",
    // Sidebar
    "house", "book", "text.quote", "textformat", "note.text", "person.circle", "gearshape",
    // Pages and editors
    "plus", "pencil", "magnifyingglass", "checklist", "rectangle.portrait.and.arrow.right", "apple.logo",
    // The custom mode editor's twelve icons
    "sparkles", "text.bubble", "character.textbox", "pencil.and.outline", "brain.head.profile", "envelope",
    "bubble.left", "quote.bubble", "doc.plaintext", "lightbulb"};

// Pixels drawn, and whether every drawn pixel has the asked colour.
struct Ink
{
    int pixels = 0;
    bool onlyColour = true;
};

Ink inkOf(const QPixmap& pixmap, const QColor& colour)
{
    Ink ink;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() < 128)
                continue;
            ++ink.pixels;
            if (std::abs(pixel.red() - colour.red()) > 2 || std::abs(pixel.green() - colour.green()) > 2
                || std::abs(pixel.blue() - colour.blue()) > 2)
                ink.onlyColour = false;
        }
    return ink;
}

QStringList everyNameToCheck()
{
    QStringList names = usedSymbols;
    for (const ProcessingMode& mode : ProcessingMode::builtInModes())
        names.append(mode.icon);
    return names;
}

} // namespace

TEST(Icons, everyUsedNameResolvesByItsOwnEntryAndDrawsInTheAskedColour)
{
    const QColor green(26, 122, 74);
    for (const QString& name : everyNameToCheck()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(Icons::names().contains(name));
        EXPECT_NE(Icons::source(name), Icons::Source::neutralGlyph);
        const Ink ink = inkOf(Icons::pixmap(name, 24, green), green);
        EXPECT_GT(ink.pixels, 12);
        EXPECT_TRUE(ink.onlyColour);
    }
}

TEST(Icons, anUnknownNameGivesTheNeutralGlyphNotAnEmptySquare)
{
    const QColor grey(84, 84, 84);
    EXPECT_EQ(Icons::source("star.fill.custom"), Icons::Source::neutralGlyph);
    const QImage unknown = Icons::pixmap("star.fill.custom", 24, grey).toImage();
    QImage neutral(24, 24, QImage::Format_ARGB32_Premultiplied);
    neutral.fill(Qt::transparent);
    {
        QPainter painter(&neutral);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(IconDrawings::neutralGlyph(), grey);
    }
    EXPECT_GT(inkOf(QPixmap::fromImage(unknown), grey).pixels, 12);
    EXPECT_EQ(unknown.convertToFormat(QImage::Format_ARGB32_Premultiplied), neutral);
    EXPECT_EQ(Icons::source(""), Icons::Source::neutralGlyph);
}

TEST(Icons, iconsScaleWithTheDeviceAndDimWhenDisabled)
{
    const QColor white(Qt::white);
    const QPixmap doubled = Icons::pixmap("xmark", 10, white, 2.0);
    EXPECT_EQ(doubled.size(), QSize(20, 20));
    EXPECT_EQ(doubled.devicePixelRatio(), 2.0);
    const QIcon icon = Icons::icon("checkmark.circle.fill", white);
    const QImage normal = icon.pixmap(QSize(24, 24)).toImage();
    const QImage disabled = icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage();
    int brightestNormal = 0;
    int brightestDisabled = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            brightestNormal = std::max(brightestNormal, qAlpha(normal.pixel(x, y)));
            brightestDisabled = std::max(brightestDisabled, qAlpha(disabled.pixel(x, y)));
        }
    EXPECT_EQ(brightestNormal, 255);
    EXPECT_NEAR(brightestDisabled, 102, 2);
}

TEST(Icons, screenshotOfTheWholeTable)
{
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    auto* grid = new QGridLayout(&sheet);
    const QStringList names = Icons::names() + QStringList{"unknown.symbol"};
    const int columns = 6;
    for (int i = 0; i < names.size(); ++i) {
        auto* cell = new QWidget;
        auto* column = new QVBoxLayout(cell);
        auto* image = new QLabel;
        image->setPixmap(Icons::pixmap(names[i], 24, QColor(26, 122, 74)));
        image->setAlignment(Qt::AlignCenter);
        auto* caption = new QLabel(names[i]);
        QFont small = caption->font();
        small.setPixelSize(9);
        caption->setFont(small);
        caption->setAlignment(Qt::AlignCenter);
        column->addWidget(image);
        column->addWidget(caption);
        grid->addWidget(cell, i / columns, i % columns);
    }
    sheet.resize(860, 560);
    EXPECT_FALSE(saveScreenshot(sheet, QStringLiteral("icons")).isEmpty());
}
