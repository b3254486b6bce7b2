#pragma once

#include <QAbstractButton>

// A switch-style on/off control without a label: a rounded track, Palette::accent when on, with a
// white knob. `toggled` reports each change of its value.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {38, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
