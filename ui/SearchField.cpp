#include "ui/SearchField.h"

#include "ui/Fonts.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

SearchField::SearchField(const QString& placeholder, QWidget* parent)
    : FieldBox({Palette::mutedFill(), Qt::transparent, 8, 8}, parent)
    , m_lineEdit(new QLineEdit(this))
{
    body()->setSpacing(8);
    body()->addWidget(PageParts::symbol(QStringLiteral("magnifyingglass"), 13, Palette::textSecondary(), this));
    m_lineEdit->setFrame(false);
    m_lineEdit->setFont(Fonts::text(13));
    fitToOneLine(m_lineEdit);
    m_lineEdit->setPlaceholderText(placeholder);
    m_lineEdit->setAccessibleName(placeholder);
    clearFieldBackground(m_lineEdit);
    body()->addWidget(m_lineEdit, 1);
}
