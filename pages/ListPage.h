#pragma once

#include "engine/LocaleText.h"
#include "ui/RowCard.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class ListPageHeader;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QWidget;
class SearchField;

// The frame the Dictionary and Snippets pages share, in a vertical scroll view: a column padded 24 with
// spacing 20 holding the header (title, sync indicator, count badge), the explanation, the page's add
// controls, the search field and the card of rows with its empty state. The page says which rows there
// are and which a search shows; the rows themselves are kept between changes (RowCard). Main thread.
class ListPage
{
public:
    struct Look
    {
        QString title;
        QString explanation;
        QString searchPlaceholder;
        QString emptySymbol; // of the empty state, over emptyText or, during a search, "No matches"
        QString emptyText;
        QString countUnit; // " words": after the count in the badge
    };

    // Fills `page`; `addControls` sits under the explanation at `alignment` (0: the full width).
    ListPage(QWidget* page, const Look& look, QWidget* addControls, Qt::Alignment alignment, RowCard::MakeRow makeRow);

    // Whether the row of a key holds the search.
    using Matches = std::function<bool(const QString& key, const LocaleText::CaseInsensitiveSearch& search)>;

    // The rows of `keys` in order, during a search (in `locale`) those that `matches`; the badge counts
    // `total`. The search field shows from `searchThreshold` entries; one that goes away takes its text
    // along.
    void show(const QStringList& keys, qsizetype total, int searchThreshold, const QLocale& locale,
              const Matches& matches);
    // What a new showing of the page starts with: empty search, the top of the page.
    void startFresh();

    QVBoxLayout* column() const { return m_column; } // add the page's own sections, then the stretch
    ListPageHeader* header() const { return m_header; }
    SearchField* search() const { return m_search; }
    QLineEdit* searchLineEdit() const;
    QString searchText() const;
    RowCard* rows() const { return m_rows; }

private:
    void showEmptyText(const QString& text);

    Look m_look;
    QVBoxLayout* m_column;
    QScrollArea* m_scroll;
    ListPageHeader* m_header;
    SearchField* m_search;
    RowCard* m_rows;
    QString m_emptyText; // the one the empty state shows
};
