#pragma once

#include <QFont>

// The interface's fonts. Sizes are logical pixels (setPixelSize, never points). Text is Inter with
// Noto Color Emoji as the fallback family; the "rounded" design is Inter bold; monospaced is DejaVu Sans Mono.
class Fonts
{
public:
    static QFont text(int pixelSize, QFont::Weight weight = QFont::Normal);
    static QFont rounded(int pixelSize); // always bold
    static QFont monospaced(int pixelSize, QFont::Weight weight = QFont::Normal);

    static const QString& textFamily(); // "Inter"
    static const QString& emojiFamily(); // "Noto Color Emoji"
    static const QString& monospaceFamily(); // "DejaVu Sans Mono"
};
