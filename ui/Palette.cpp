#include "ui/Palette.h"

// Function-local statics: created on first use, thread-safe by the language.
const QColor& Palette::accent()
{
    static const QColor colour = QColor::fromRgbF(0.10f, 0.48f, 0.29f, 1.0f);
    return colour;
}

const QColor& Palette::accentLight()
{
    static const QColor colour = QColor::fromRgbF(0.91f, 0.96f, 0.93f, 1.0f);
    return colour;
}

const QColor& Palette::pageBackground()
{
    static const QColor colour = QColor::fromRgbF(0.93f, 0.93f, 0.95f, 1.0f);
    return colour;
}

const QColor& Palette::mutedFill()
{
    static const QColor colour = QColor::fromRgbF(0.96f, 0.96f, 0.97f, 1.0f);
    return colour;
}

const QColor& Palette::textPrimary()
{
    static const QColor colour = QColor::fromRgbF(0.07f, 0.07f, 0.07f, 1.0f);
    return colour;
}

const QColor& Palette::textSecondary()
{
    static const QColor colour = QColor::fromRgbF(0.33f, 0.33f, 0.33f, 1.0f);
    return colour;
}

const QColor& Palette::success()
{
    static const QColor colour = QColor::fromRgbF(0.30f, 0.69f, 0.31f, 1.0f);
    return colour;
}

const QColor& Palette::error()
{
    static const QColor colour(255, 59, 48);
    return colour;
}

const QColor& Palette::warning()
{
    static const QColor colour(255, 149, 0);
    return colour;
}

const QColor& Palette::working()
{
    static const QColor colour(0, 122, 255);
    return colour;
}

const QColor& Palette::separator()
{
    static const QColor colour(0, 0, 0, 26);
    return colour;
}

const QColor& Palette::controlBoundary()
{
    static const QColor colour = QColor::fromRgbF(0.46f, 0.46f, 0.48f, 1.0f);
    return colour;
}

const QColor& Palette::hoverVeil()
{
    static const QColor colour(0, 0, 0, 13);
    return colour;
}

const QColor& Palette::pressedVeil()
{
    static const QColor colour(0, 0, 0, 31);
    return colour;
}
