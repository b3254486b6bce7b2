#pragma once

#include "ui/KitButton.h"

// A switch-style on/off control without a label: a rounded track, Palette::accent when on and outlined
// in Palette::controlBoundary when off, with a white knob. `toggled` reports each change of its value.
class ToggleSwitch : public KitButton
{
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {38, 22}; }

protected:
    void paintFace(QPainter& painter) override;
};
