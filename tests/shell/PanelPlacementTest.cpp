#include "shell/PanelPlacement.h"

#include <gtest/gtest.h>

TEST(PanelPlacement, centredAboveTheBottomOfTheAvailableArea)
{
    struct Case
    {
        const char* name;
        QSize size;
        std::optional<QRect> available;
        QRect expected;
    };
    const Case cases[] = {
        {"idleOnTheFirstScreen", {240, 50}, QRect(0, 0, 1280, 800), QRect(520, 742, 240, 50)},
        {"activeGrowsAroundTheSameCentre", {392, 60}, QRect(0, 0, 1280, 800), QRect(444, 732, 392, 60)},
        {"aTopPanelAndABottomDockShrinkTheArea", {240, 50}, QRect(0, 28, 1280, 724), QRect(520, 694, 240, 50)},
        {"secondScreenToTheRightAndLower", {240, 50}, QRect(1280, 100, 1920, 1080), QRect(2120, 1122, 240, 50)},
        {"screenLeftOfTheOrigin", {392, 60}, QRect(-1024, 0, 1024, 768), QRect(-708, 700, 392, 60)},
        {"oddDifferenceLeavesThePixelOnTheRight", {240, 50}, QRect(0, 0, 1281, 800), QRect(520, 742, 240, 50)},
        {"narrowerScreenThanThePanel", {392, 60}, QRect(100, 0, 300, 200), QRect(54, 132, 392, 60)},
        {"noScreenAtAll", {240, 50}, std::nullopt, QRect(0, 0, 240, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PanelPlacement::frame(c.size, c.available), c.expected);
    }
}

TEST(PanelPlacement, theFirstScreenHoldingThePointerWins)
{
    const QList<QRect> screens = {QRect(0, 0, 1280, 800), QRect(1280, 0, 1920, 1080), QRect(1280, 0, 800, 600)};
    EXPECT_EQ(PanelPlacement::screenIndexAt({0, 0}, screens), 0);
    EXPECT_EQ(PanelPlacement::screenIndexAt({1279, 799}, screens), 0);
    EXPECT_EQ(PanelPlacement::screenIndexAt({1280, 10}, screens), 1); // overlapping: the first listed
    EXPECT_EQ(PanelPlacement::screenIndexAt({500, 900}, screens), -1); // below the shorter screen
    EXPECT_EQ(PanelPlacement::screenIndexAt({-1, 0}, screens), -1);
    EXPECT_EQ(PanelPlacement::screenIndexAt({0, 0}, {}), -1);
}

TEST(PanelPlacement, movesInterpolateEveryEdge)
{
    const QRect from(520, 742, 240, 50);
    const QRect to(444, 732, 392, 60);
    EXPECT_EQ(PanelPlacement::interpolate(from, to, 0), from);
    EXPECT_EQ(PanelPlacement::interpolate(from, to, 1), to);
    EXPECT_EQ(PanelPlacement::interpolate(from, to, 0.5), QRect(482, 737, 316, 55));
}
