#include "ui/Palette.h"

#include <gtest/gtest.h>

namespace {

struct ColourCase
{
    const char* name;
    const QColor& (*read)();
    double red, green, blue;
};

constexpr ColourCase colours[] = {
    {"accent", Palette::accent, 0.10, 0.48, 0.29},
    {"accentLight", Palette::accentLight, 0.91, 0.96, 0.93},
    {"pageBackground", Palette::pageBackground, 0.93, 0.93, 0.95},
    {"mutedFill", Palette::mutedFill, 0.96, 0.96, 0.97},
    {"textPrimary", Palette::textPrimary, 0.07, 0.07, 0.07},
    {"textSecondary", Palette::textSecondary, 0.33, 0.33, 0.33},
    {"success", Palette::success, 0.30, 0.69, 0.31},
};

} // namespace

TEST(Palette, everyColourHasItsComponentsAndIsOneSharedValue)
{
    // QColor keeps 16 bits per component: the nearest step is as exact as it gets.
    constexpr double step = 1.0 / 65535;
    for (const ColourCase& c : colours) {
        SCOPED_TRACE(c.name);
        const QColor& first = c.read();
        EXPECT_EQ(&first, &c.read());
        EXPECT_EQ(first.spec(), QColor::Rgb);
        EXPECT_NEAR(first.redF(), c.red, step);
        EXPECT_NEAR(first.greenF(), c.green, step);
        EXPECT_NEAR(first.blueF(), c.blue, step);
        EXPECT_EQ(first.alphaF(), 1.0f);
    }
}
