#pragma once

#include <QAbstractButton>
#include <QMargins>

// The interface's clickable control. Whatever its face, every control shows the same states, drawn here
// over the face: a faint dark veil while the pointer is over it, a stronger one while it is pressed, the
// FocusRing while it has the keyboard focus, and the pointing hand while it is enabled. It takes the
// focus from Tab, never from a click. The states follow the face's shape (setFaceShape).
class KitButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit KitButton(QWidget* parent = nullptr);

    // What an icon-only button does, for the tooltip and for screen readers ("Delete").
    void setDescription(const QString& what);

    // The rounded rectangle the states follow: the button's rectangle less `margins`, corners of
    // `radius` (RoundedPanel::capsule for half circles).
    void setFaceShape(qreal radius, const QMargins& margins = {});
    QRectF faceRect() const;
    qreal faceRadius() const { return m_faceRadius; }

protected:
    // Draws the face under the states (nothing when the children are the face).
    virtual void paintFace(QPainter& painter) = 0;

    void paintEvent(QPaintEvent* event) final;
    void changeEvent(QEvent* event) override;

private:
    qreal m_faceRadius = 8;
    QMargins m_faceMargins;
};
