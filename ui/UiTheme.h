#pragma once

class QApplication;
class QPalette;

// The application's light look: the Fusion style, a light palette built from Palette, Inter 13 px as
// the default font, and the icon themes Icons looks symbols up in (the user's, then Adwaita).
// Call once, after the QApplication exists and before the first window is built.
class UiTheme
{
public:
    static void apply(QApplication& application);
    static QPalette lightPalette();
    static constexpr int defaultFontPixelSize = 13;
};
