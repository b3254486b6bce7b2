#pragma once

#include "ui/RoundedPanel.h"

class QHBoxLayout;
class QLineEdit;

// A rounded box: a fill, an optional 1 px outline, and a horizontal body padded on every side. Behind
// the pages' text fields and editors, and the tinted cards of the Home and Mode pages. A box around() a
// field shows the FocusRing while the field has the keyboard focus.
class FieldBox : public RoundedPanel
{
    Q_OBJECT

public:
    struct Look
    {
        QColor fill;
        QColor stroke = Qt::transparent; // no outline when transparent
        int radius = 10;
        int padding = 10;
    };

    explicit FieldBox(Look look, QWidget* parent = nullptr);
    // A new box holding `field`, whose own background and frame go (clearFieldBackground).
    static FieldBox* around(QWidget* field, Look look, QWidget* parent = nullptr);

    QHBoxLayout* body() const { return m_body; }

protected:
    // Shows the FocusRing while `field`, inside the box, has the focus.
    void ringFocusOf(QWidget* field);

    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* m_body;
    QWidget* m_field = nullptr;
};

// Lets a field's own background and frame go, so the box shows through.
void clearFieldBackground(QWidget* field);
// A one-line field as high as a line of its font, so the box's padding alone sets the box's height.
void fitToOneLine(QLineEdit* field);
