#pragma once

#include <QAbstractButton>

// An editor's main button: white semibold 13 px text on a rounded rectangle (radius 8) of
// Palette::accent, or of Palette::textSecondary at opacity 0.3 while disabled.
class PrimaryButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PrimaryButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
