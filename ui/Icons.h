#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QStringList>

class QPainter;
class QRectF;

// Symbols by name ("mic.fill", "waveform", "xmark" ...), tinted to the colour asked. Each known name is
// either a freedesktop icon-theme name (the user's theme, Adwaita as the fallback theme) or a drawing
// of our own; an unknown name (a custom mode's stored icon) or a theme icon found nowhere gives a
// neutral glyph, never an empty square. Main thread (icon themes and pixmaps are GUI objects).
class Icons
{
public:
    enum class Source { themeIcon, drawing, neutralGlyph };

    // Every symbol name the table knows, in table order.
    static QStringList names();
    // How `symbol` resolves on this desktop.
    static Source source(const QString& symbol);

    // `pixelSize`: the logical side of the square the symbol fills; `devicePixelRatio`: of the target.
    static QPixmap pixmap(const QString& symbol, int pixelSize, const QColor& colour, qreal devicePixelRatio = 1.0);
    // Draws at any size (for buttons, labels, list rows); the disabled mode draws at 40 % opacity.
    static QIcon icon(const QString& symbol, const QColor& colour);
    // Paints into `rect` (kept square, centred).
    static void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& colour);

    // Adwaita as the fallback theme, and as the theme when the platform names none. UiTheme::apply calls it.
    static void setUpThemes();
};
