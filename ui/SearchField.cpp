#include "ui/SearchField.h"

#include "ui/Fonts.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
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
    ringFocusOf(m_lineEdit); // its filter also sees the Escape key
}

bool SearchField::eventFilter(QObject* watched, QEvent* event)
{
    // ShortcutOverride first: a window's Escape shortcut must not take the key from a search with text.
    const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (watched == m_lineEdit && key && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && !m_lineEdit->text().isEmpty()) {
        event->accept();
        if (event->type() == QEvent::KeyPress)
            m_lineEdit->clear();
        return true;
    }
    return FieldBox::eventFilter(watched, event);
}
