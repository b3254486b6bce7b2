#include "ui/UiTheme.h"

#include "ui/Fonts.h"
#include "ui/Icons.h"
#include "ui/Palette.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

void UiTheme::apply(QApplication& application)
{
    application.setStyle(QStyleFactory::create(u"Fusion"_s));
    application.setPalette(lightPalette());
    application.setFont(Fonts::text(defaultFontPixelSize));
    Icons::setUpThemes();
}

QPalette UiTheme::lightPalette()
{
    // The desktop may be dark: every role is set so nothing of the system palette leaks in.
    const QColor white(Qt::white);
    QPalette palette(Palette::textPrimary(), Palette::pageBackground());
    palette.setColor(QPalette::Window, Palette::pageBackground());
    palette.setColor(QPalette::WindowText, Palette::textPrimary());
    palette.setColor(QPalette::Base, white);
    palette.setColor(QPalette::AlternateBase, Palette::mutedFill());
    palette.setColor(QPalette::Text, Palette::textPrimary());
    palette.setColor(QPalette::PlaceholderText, Palette::textSecondary());
    palette.setColor(QPalette::Button, Palette::mutedFill());
    palette.setColor(QPalette::ButtonText, Palette::textPrimary());
    palette.setColor(QPalette::BrightText, white);
    palette.setColor(QPalette::Highlight, Palette::accent());
    palette.setColor(QPalette::HighlightedText, white);
    palette.setColor(QPalette::Link, Palette::accent());
    palette.setColor(QPalette::ToolTipBase, white);
    palette.setColor(QPalette::ToolTipText, Palette::textPrimary());
    QColor disabledText = Palette::textSecondary();
    disabledText.setAlphaF(0.5f);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}
