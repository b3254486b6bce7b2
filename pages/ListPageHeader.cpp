#include "pages/ListPageHeader.h"

#include "ui/Capsule.h"
#include "ui/Fonts.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"
#include "ui/Spinner.h"

#include <QHBoxLayout>
#include <QLabel>

ListPageHeader::ListPageHeader(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_spinner(new Spinner(Palette::textSecondary(), 16, this))
    , m_badge(new Capsule(Palette::accentLight(), 10, 4, this))
    , m_count(PageParts::label(QString(), Fonts::text(12, QFont::Medium), Palette::accent(), m_badge))
{
    QHBoxLayout* layout = PageParts::horizontalStack(this, 8);
    layout->addWidget(PageParts::pageTitle(title, this));
    layout->addStretch(1);
    m_spinner->setAccessibleName(QStringLiteral("Syncing"));
    m_spinner->hide();
    layout->addWidget(m_spinner);
    m_badge->body()->addWidget(m_count);
    layout->addWidget(m_badge);
}

void ListPageHeader::setCount(qsizetype count, const QString& unit)
{
    m_count->setText(QString::number(count) + unit);
}

void ListPageHeader::setSyncing(bool syncing)
{
    m_spinner->setVisible(syncing);
}

QString ListPageHeader::countText() const
{
    return m_count->text();
}

bool ListPageHeader::showsSyncing() const
{
    return m_spinner->isVisibleTo(this);
}
