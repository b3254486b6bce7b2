#include "shell/FloatingBarFigures.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Figures = FloatingBarFigures;

TEST(FloatingBarFigures, dotHeightsAndOpacities)
{
    struct Case
    {
        const char* name;
        double level;
        bool transcribing;
        double phase;
        double height;
        double opacity;
    };
    const Case cases[] = {
        {"silence", 0, false, 0, 4, 0.4},       {"fullLevel", 1, false, 0, 20, 0.9},
        {"halfLevel", 0.5, false, 0, 12, 0.65}, {"shimmerIgnoredWhileRecording", 0, false, 1, 4, 0.4},
        {"shimmerLow", 1, true, 0, 8.8, 0.4},   {"shimmerHigh", 0, true, 1, 12, 0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Figures::dotHeight(c.level, c.transcribing, c.phase), c.height, 1e-12);
        EXPECT_NEAR(Figures::dotOpacity(c.level, c.transcribing, c.phase), c.opacity, 1e-12);
    }
    EXPECT_DOUBLE_EQ(Figures::shimmerDelay(0), 0);
    EXPECT_NEAR(Figures::shimmerDelay(9), 0.72, 1e-12);
}

TEST(FloatingBarFigures, badgeIsTheFirstCharacterUpperCased)
{
    struct Case
    {
        const char* name;
        QString appName;
        QString badge;
    };
    const Case cases[] = {
        {"lowerCase", "firefox", "F"},
        {"alreadyUpper", "Slack", "S"},
        {"empty", "", ""},
        {"sharpSBecomesTwoLetters", u"ßtudio"_s, "SS"},
        {"decomposedAccentStaysWithItsLetter", u"e\u0301diteur"_s, u"E\u0301"_s},
        {"flagIsOneCharacter", u"🇳🇴 app"_s, u"🇳🇴"_s},
        {"nordicLetter", u"østlandet"_s, u"Ø"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Figures::badgeText(c.appName), c.badge);
    }
}

TEST(FloatingBarFigures, activeCapsuleLayout)
{
    const Figures::ActiveLayout layout = Figures::activeLayout(QSizeF(392, 60));
    EXPECT_EQ(layout.capsule, QRectF(16, 8, 360, 44));
    EXPECT_EQ(layout.badge, QRectF(32, 18, 24, 24));
    EXPECT_EQ(layout.cancel, QRectF(64, 19, 22, 22));
    EXPECT_EQ(layout.stop, QRectF(332, 16, 28, 28));
    // Row: group 54, meter 67, stop 28, four gaps of 12; the spacers share the rest (131) equally.
    EXPECT_DOUBLE_EQ(layout.meter.left(), 86 + 12 + 65.5 + 12);
    EXPECT_DOUBLE_EQ(layout.meter.width(), 67);
    EXPECT_DOUBLE_EQ(layout.dotCentreX(0), layout.meter.left() + 2);
    EXPECT_DOUBLE_EQ(layout.dotCentreX(9), layout.meter.right() - 2);
    EXPECT_DOUBLE_EQ(layout.meter.center().y(), 30);
}

TEST(FloatingBarFigures, idleViewGrowsForTheHintAndFitsThePanel)
{
    const QSizeF panel(240, 50);
    const QSizeF hint(184, 15); // "Click or hold fn to start dictating" in Inter 12 px
    const Figures::IdleLayout still = Figures::idleLayout(panel, hint, 0);
    EXPECT_EQ(still.frame, QRectF(80, 14, 80, 22));
    EXPECT_EQ(still.pill, QRectF(96, 22, 48, 6));
    const Figures::IdleLayout hovered = Figures::idleLayout(panel, hint, 1);
    EXPECT_EQ(hovered.frame, QRectF(12, 3.5, 216, 43));
    EXPECT_EQ(hovered.hint, QRectF(28, 11.5, 184, 15));
    EXPECT_EQ(hovered.pill, QRectF(96, 32.5, 48, 6));
    EXPECT_TRUE(QRectF(QPointF(0, 0), panel).contains(hovered.frame));
}

TEST(FloatingBarFigures, visibleShapeFollowsStateHoverAndCompositor)
{
    const QSizeF idlePanel(240, 50);
    const QSizeF hint(184, 15);
    auto bounds = [&](const QList<Figures::Shape>& shapes) {
        QRectF all;
        for (const Figures::Shape& shape : shapes)
            all |= shape.rect;
        return all;
    };
    // Without a compositor only what is painted opaque takes the pointer: the pill alone.
    EXPECT_EQ(bounds(Figures::visibleShapes(idlePanel, hint, 0, 0, false)), QRectF(96, 22, 48, 6));
    // With one, the transparent padding too, so the pointer can begin a hover.
    EXPECT_EQ(bounds(Figures::visibleShapes(idlePanel, hint, 0, 0, true)), QRectF(80, 14, 80, 22));
    EXPECT_EQ(bounds(Figures::visibleShapes(idlePanel, hint, 1, 0, false)), QRectF(12, 3.5, 216, 43));
    EXPECT_EQ(bounds(Figures::visibleShapes(idlePanel, hint, 1, 0, true)), QRectF(6, -2.5, 228, 55));
    const QSizeF activePanel(392, 60);
    const QList<Figures::Shape> active = Figures::visibleShapes(activePanel, hint, 0, 1, false);
    ASSERT_EQ(active.size(), 1);
    EXPECT_EQ(active[0].rect, QRectF(16, 8, 360, 44));
    EXPECT_EQ(active[0].radius, 22);
    // Mid-switch both are drawn, each scaled about the centre.
    const QList<Figures::Shape> both = Figures::visibleShapes(activePanel, hint, 0, 0.5, false);
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0].rect, QRectF(196 - 18, 30 - 2.25, 36, 4.5));
    EXPECT_EQ(both[1].rect, QRectF(196 - 162, 30 - 19.8, 324, 39.6));
}

TEST(FloatingBarFigures, maskHoldsTheShapeAndNotTheCornersAround)
{
    const QRegion mask = Figures::maskRegion(Figures::Shape{QRectF(16, 8, 360, 44), 22});
    EXPECT_TRUE(mask.contains(QPoint(196, 30)));
    EXPECT_TRUE(mask.contains(QPoint(16, 30))); // the round end, one pixel grown
    EXPECT_TRUE(mask.contains(QPoint(40, 8))); // the straight top edge
    EXPECT_FALSE(mask.contains(QPoint(18, 10))); // the corner outside the round end
    EXPECT_FALSE(mask.contains(QPoint(196, 54))); // below
    EXPECT_FALSE(mask.contains(QPoint(2, 2))); // the panel's corner
}
