#include "ui/PlainButton.h"

#include <QBoxLayout>

PlainButton::PlainButton(QBoxLayout* content, QWidget* parent)
    : KitButton(parent)
    , m_content(content)
{
    setLayout(content);
    // A button's own policy would keep the face at its full width; a face of texts that elide may shrink.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
}

// The children draw the face.
void PlainButton::paintFace(QPainter&) { }
