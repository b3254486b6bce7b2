#pragma once

#include "ui/KitButton.h"

class QBoxLayout;

// A borderless button whose face is whatever its layout holds; the whole rectangle is the hit area and
// the shape its states follow (corners of 8 unless setFaceShape says otherwise). Children that take no
// mouse input (labels) let clicks through to it.
class PlainButton : public KitButton
{
    Q_OBJECT

public:
    // `content`: the layout of the face, owned by the button from now on.
    explicit PlainButton(QBoxLayout* content, QWidget* parent = nullptr);

    QBoxLayout* content() const { return m_content; }

protected:
    void paintFace(QPainter& painter) override;

private:
    QBoxLayout* m_content;
};
