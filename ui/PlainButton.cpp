#include "ui/PlainButton.h"

#include <QBoxLayout>

PlainButton::PlainButton(QBoxLayout* content, QWidget* parent)
    : KitButton(parent)
    , m_content(content)
{
    setLayout(content);
}

// The children draw the face.
void PlainButton::paintFace(QPainter&) { }
