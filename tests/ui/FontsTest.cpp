#include "ui/Fonts.h"

#include "tests/support/Screenshot.h"

#include <QFontInfo>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(Fonts, sizesAreLogicalPixelsInTheInterfaceFamilies)
{
    const QFont text = Fonts::text(12, QFont::DemiBold);
    EXPECT_EQ(text.pixelSize(), 12);
    EXPECT_EQ(text.pointSize(), -1);
    EXPECT_EQ(text.families(), (QStringList{"Inter", "Noto Color Emoji"}));
    EXPECT_EQ(text.weight(), QFont::DemiBold);
    EXPECT_EQ(Fonts::rounded(24).weight(), QFont::Bold);
    EXPECT_EQ(Fonts::monospaced(11).families().first(), "DejaVu Sans Mono");
}

TEST(Fonts, theInstalledFamiliesAreTheOnesDrawn)
{
    // A missing font would silently fall back to another family: check what the platform resolves.
    EXPECT_EQ(QFontInfo(Fonts::text(13)).family(), "Inter");
    EXPECT_EQ(QFontInfo(Fonts::rounded(13)).family(), "Inter");
    EXPECT_EQ(QFontInfo(Fonts::monospaced(13)).family(), "DejaVu Sans Mono");
    QFont emoji;
    emoji.setFamily(Fonts::emojiFamily());
    EXPECT_EQ(QFontInfo(emoji).family(), "Noto Color Emoji");
}

TEST(Fonts, screenshotOfTextWithEmoji)
{
    QWidget sheet;
    auto* layout = new QVBoxLayout(&sheet);
    auto addLine = [&](const QString& text, const QFont& font) {
        auto* label = new QLabel(text);
        label->setFont(font);
        layout->addWidget(label);
    };
    addLine(QStringLiteral("Inter 13 px: Blåbærsyltetøy på brødskiva 🎙️ ✅ 🧠"), Fonts::text(13));
    addLine(QStringLiteral("Inter 24 px bold (rounded): Settings"), Fonts::rounded(24));
    addLine(QStringLiteral("Inter 12 px semibold: Norsk · Svenska · Dansk · Suomi · English"),
            Fonts::text(12, QFont::DemiBold));
    addLine(QStringLiteral("DejaVu Sans Mono 11 px: 3F2504E0-4F89-11D3-9A0C-0305E82C3301"), Fonts::monospaced(11));
    sheet.resize(520, 150);
    EXPECT_FALSE(saveScreenshot(sheet, QStringLiteral("fonts")).isEmpty());
}
