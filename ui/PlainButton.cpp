#include "ui/PlainButton.h"

#include <QBoxLayout>

PlainButton::PlainButton(QBoxLayout* content, QWidget* parent)
    : QAbstractButton(parent)
    , m_content(content)
{
    setLayout(content);
    setFocusPolicy(Qt::TabFocus);
}

// The children draw the face.
void PlainButton::paintEvent(QPaintEvent*) { }
