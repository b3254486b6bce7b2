#pragma once

#include "ui/KitButton.h"

#include <QColor>
#include <QFont>

// A borderless button: an optional leading symbol and a text, centred on a rounded rectangle whose
// fill follows the enabled state. The Dictionary page's Add, the Snippets page's Add Snippet, the
// snippet editor's buttons and the mode editor's main button.
class RoundedButton : public KitButton
{
    Q_OBJECT

public:
    struct Look
    {
        QColor fill;
        QColor disabledFill;
        QColor textColour;
        QFont font;
        QString symbol; // none when empty
        int symbolSize = 12;
        int radius = 10;
        int horizontalPadding = 16;
        int verticalPadding = 10;
        int spacing = 6; // between the symbol and the text
    };

    // White text on Palette::accent, or on Palette::textSecondary at opacity 0.3 while disabled.
    static Look accentLook(const QFont& font);

    RoundedButton(const QString& text, Look look, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    // The fill drawn now.
    const QColor& currentFill() const { return isEnabled() ? m_look.fill : m_look.disabledFill; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintFace(QPainter& painter) override;

private:
    Look m_look;
};
