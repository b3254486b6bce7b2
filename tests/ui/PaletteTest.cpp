#include "ui/Palette.h"

#include <cmath>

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

namespace {

double linear(double component)
{
    return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

// `colour` drawn over the opaque `below`.
QColor over(const QColor& colour, const QColor& below)
{
    const double a = colour.alphaF();
    return QColor::fromRgbF(float(colour.redF() * a + below.redF() * (1 - a)),
                            float(colour.greenF() * a + below.greenF() * (1 - a)),
                            float(colour.blueF() * a + below.blueF() * (1 - a)));
}

double luminance(const QColor& colour)
{
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// The contrast ratio of WCAG 2.1, of `front` (which may be translucent) drawn over `back`.
double contrast(const QColor& front, const QColor& back)
{
    const double a = luminance(over(front, back)) + 0.05;
    const double b = luminance(back) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

} // namespace

TEST(Palette, theColoursWeChoseMeetTheContrastOfTextAndOfControlBoundaries)
{
    constexpr double text = 4.5;
    constexpr double boundary = 3.0;
    const QColor white(Qt::white);
    const struct
    {
        const char* what;
        QColor front;
        QColor back;
        double minimum;
    } cases[] = {
        {"body text on a card", Palette::textPrimary(), white, text},
        {"body text on the page", Palette::textPrimary(), Palette::pageBackground(), text},
        {"captions and placeholders on a card", Palette::textSecondary(), white, text},
        {"captions on the page", Palette::textSecondary(), Palette::pageBackground(), text},
        {"captions on a field", Palette::textSecondary(), Palette::mutedFill(), text},
        {"text of a primary button", white, Palette::accent(), text},
        {"text of a selected chip", Palette::accent(), Palette::accentLight(), text},
        {"focus ring on a card", Palette::accent(), white, boundary},
        {"focus ring on the page", Palette::accent(), Palette::pageBackground(), boundary},
        {"focus ring's inner line on a primary button", white, Palette::accent(), boundary},
        {"switch turned off, on a card", Palette::controlBoundary(), white, boundary},
        {"switch turned off, on the page", Palette::controlBoundary(), Palette::pageBackground(), boundary},
        {"switch turned on, on a card", Palette::accent(), white, boundary},
        {"switch's knob on its track turned on", white, Palette::accent(), boundary},
        {"text under the pointer", Palette::textPrimary(), over(Palette::hoverVeil(), white), text},
        {"text while pressed", Palette::textPrimary(), over(Palette::pressedVeil(), white), text},
    };
    for (const auto& c : cases)
        EXPECT_GE(contrast(c.front, c.back), c.minimum) << c.what;
}
