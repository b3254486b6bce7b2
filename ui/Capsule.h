#pragma once

#include "ui/RoundedPanel.h"

class QHBoxLayout;

// A capsule (corner radius half the height) behind a row of content: badges ("AI", "LIVE"), pills.
// Content goes into body(), a horizontal layout padded `horizontal` and `vertical` pixels.
class Capsule : public RoundedPanel
{
    Q_OBJECT

public:
    Capsule(QColor fill, int horizontal, int vertical, QWidget* parent = nullptr);

    QHBoxLayout* body() const { return m_body; }

private:
    QHBoxLayout* m_body;
};
