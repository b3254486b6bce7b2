#include "pages/ListPage.h"

#include "pages/ListPageHeader.h"
#include "pages/ListParts.h"
#include "ui/ClampedText.h"
#include "ui/Fonts.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"
#include "ui/SearchField.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ListPage::ListPage(QWidget* page, const Look& look, QWidget* addControls, Qt::Alignment alignment,
                   RowCard::MakeRow makeRow)
    : m_look(look)
    , m_column(PageParts::pageColumn(page, 20))
    , m_scroll(page->findChild<QScrollArea*>())
{
    QWidget* content = m_column->parentWidget();
    m_header = new ListPageHeader(look.title, content);
    m_column->addWidget(m_header);
    m_column->addWidget(new ClampedText(look.explanation, Fonts::text(13), Palette::textSecondary(), 0, content));
    m_column->addWidget(addControls, 0, alignment);
    m_search = new SearchField(look.searchPlaceholder, content);
    m_column->addWidget(m_search);
    m_rows = new RowCard(14, std::move(makeRow), content);
    m_column->addWidget(m_rows);
    showEmptyText(look.emptyText);
}

void ListPage::show(const QStringList& keys, qsizetype total, int searchThreshold, const QLocale& locale,
                    const Matches& matches)
{
    m_header->setCount(total, m_look.countUnit);
    ListParts::showSearchField(m_search, total >= searchThreshold);
    std::optional<QSet<QString>> shown;
    if (const QString search = searchText(); !search.isEmpty()) {
        const LocaleText::CaseInsensitiveSearch folded(search, locale);
        shown.emplace();
        for (const QString& key : keys)
            if (matches(key, folded))
                shown->insert(key);
    }
    m_rows->setKeys(keys);
    m_rows->setShown(std::move(shown));
    showEmptyText(total == 0 ? m_look.emptyText : u"No matches"_s);
}

void ListPage::startFresh()
{
    m_search->lineEdit()->clear();
    m_scroll->verticalScrollBar()->setValue(0);
}

QLineEdit* ListPage::searchLineEdit() const
{
    return m_search->lineEdit();
}

QString ListPage::searchText() const
{
    return m_search->lineEdit()->text();
}

void ListPage::showEmptyText(const QString& text)
{
    if (text == m_emptyText)
        return;
    m_emptyText = text;
    m_rows->setEmptyState(PageParts::emptyRowsState(m_look.emptySymbol, text, QString(), 30));
}
