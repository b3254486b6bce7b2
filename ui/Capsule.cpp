#include "ui/Capsule.h"

#include <QHBoxLayout>

Capsule::Capsule(QColor fill, int horizontal, int vertical, QWidget* parent)
    : RoundedPanel({std::move(fill)}, parent)
    , m_body(new QHBoxLayout(this))
{
    m_body->setContentsMargins(horizontal, vertical, horizontal, vertical);
    m_body->setSpacing(0);
}
