#include "pages/SnippetsView.h"

#include "account/SyncManager.h"
#include "pages/ListPageHeader.h"
#include "pages/ListParts.h"
#include "pages/SnippetEditorSheet.h"
#include "ui/Alert.h"
#include "ui/Card.h"
#include "ui/CircleIconButton.h"
#include "ui/ClampedText.h"
#include "ui/Fonts.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"
#include "ui/RoundedButton.h"
#include "ui/SearchField.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SnippetsView::SnippetsView(Collaborators with, QWidget* parent)
    : QWidget(parent)
    , m_with(std::move(with))
    , m_model({m_with.settings, m_with.isLoggedIn, [this] { m_with.sync.pushSnippets(); }, m_with.locale})
{
    const ListParts::PageFrame frame = ListParts::makePage(
        this, u"Snippets"_s,
        u"Create shortcuts for phrases you use often. When you say the trigger phrase, Vumo replaces it with your "
        u"snippet text."_s);
    m_page = frame.stack;
    m_header = frame.header;
    QWidget* content = m_page->parentWidget();
    m_page->addWidget(makeAddButton(content), 0, Qt::AlignLeft);
    m_search = new SearchField(u"Search snippets..."_s, content);
    m_page->addWidget(m_search);
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this, &SnippetsView::render);
    m_list = new QWidget(content); // replaced by the first render
    m_page->addWidget(m_list);
    m_page->addStretch(1);
    ListParts::followSync(this, m_with.sync, m_header, [this] { loadSnippets(); });
    render();
}

QString SnippetsView::searchText() const
{
    return m_search->lineEdit()->text();
}

void SnippetsView::loadSnippets()
{
    m_model.loadSnippets();
    render();
}

void SnippetsView::saveSnippets()
{
    m_model.saveSnippets();
}

void SnippetsView::refreshSnippets()
{
    loadSnippets();
    if (m_with.isLoggedIn && m_with.isLoggedIn())
        m_with.sync.pullSnippets(
            [page = QPointer<SnippetsView>(this)](bool succeeded) { reloadSnippetsOnMain(page, succeeded); });
}

void SnippetsView::reloadSnippetsOnMain(const QPointer<SnippetsView>& page, bool)
{
    ListParts::reloadOnMain(page, [](SnippetsView& view) { view.loadSnippets(); });
}

void SnippetsView::showAddSnippetSheet()
{
    present(std::nullopt);
}

void SnippetsView::editSnippet(const SnippetEntry& snippet)
{
    present(snippet);
}

void SnippetsView::handleSave(const QString& trigger, const QString& expansion)
{
    const bool saved = m_model.handleSave(m_editingSnippet, trigger, expansion);
    render();
    if (!saved)
        tellEditWasLost(m_editingSnippet->trigger);
}

void SnippetsView::deleteSnippet(const SnippetEntry& snippet)
{
    m_model.deleteSnippet(snippet);
    render();
}

QLineEdit* SnippetsView::searchLineEdit() const
{
    return m_search->lineEdit();
}

bool SnippetsView::showsSearchField() const
{
    return m_search->isVisibleTo(this);
}

QString SnippetsView::lostEditMessage(const QString& trigger)
{
    return u"The snippet \""_s + trigger + u"\" no longer exists, so your changes were not saved."_s;
}

SnippetEditorSheet* SnippetsView::presentedSheet() const
{
    return m_sheet;
}

void SnippetsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous()) // a window restored from the taskbar is no new showing
        refreshSnippets();
}

void SnippetsView::present(std::optional<SnippetEntry> snippet)
{
    if (m_sheet)
        return;
    m_editingSnippet = snippet;
    m_sheet = new SnippetEditorSheet(
        std::move(snippet), m_model.snippets(),
        [this](const QString& trigger, const QString& expansion) { handleSave(trigger, expansion); }, this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
}

void SnippetsView::tellEditWasLost(const QString& trigger)
{
    // After the editor has closed, so the message is not left over a sheet that goes away.
    QTimer::singleShot(0, this, [this, trigger] {
        if (m_lostEditAlert)
            return;
        m_lostEditAlert = openAlert(u"Snippet Not Saved"_s, lostEditMessage(trigger), this);
    });
}

void SnippetsView::render()
{
    m_header->setCount(m_model.snippets().size(), u" snippets"_s);
    ListParts::showSearchField(m_search, m_model.showsSearchField());
    PageParts::replaceSection(m_page, m_list, makeList());
}

QWidget* SnippetsView::makeAddButton(QWidget* parent)
{
    RoundedButton::Look look = RoundedButton::accentLook(Fonts::text(13, QFont::DemiBold));
    look.symbol = u"plus"_s;
    auto* button = new RoundedButton(u"Add Snippet"_s, look, parent);
    connect(button, &QAbstractButton::clicked, this, &SnippetsView::showAddSnippetSheet);
    return button;
}

QWidget* SnippetsView::makeList()
{
    const QList<SnippetEntry> shown = filteredSnippets();
    Card* card = PageParts::rowCard(
        shown, 14, [this](const SnippetEntry& snippet, QWidget* parent) { return makeRow(snippet, parent); });
    if (shown.isEmpty()) {
        const QString text = m_model.snippets().isEmpty() ? u"No snippets yet"_s : u"No matches"_s;
        card->body()->addWidget(PageParts::emptyRowsState(u"text.quote"_s, text, QString(), 30, card));
    }
    return card;
}

QWidget* SnippetsView::makeRow(const SnippetEntry& snippet, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setProperty("snippetId", snippet.id);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 10, 14, 10);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    texts->addWidget(
        new ClampedText(snippet.trigger, Fonts::text(14, QFont::DemiBold), Palette::textPrimary(), 0, row));
    texts->addWidget(new ClampedText(snippet.expansion, Fonts::text(13), Palette::textSecondary(), 2, row));
    layout->addLayout(texts, 1);

    CircleIconButton* edit = ListParts::rowButton(u"pencil"_s, u"Edit"_s, row);
    connect(edit, &QAbstractButton::clicked, this, [this, snippet] { editSnippet(snippet); });
    layout->addWidget(edit, 0, Qt::AlignVCenter);
    CircleIconButton* remove = ListParts::rowButton(u"xmark"_s, u"Delete"_s, row);
    connect(remove, &QAbstractButton::clicked, this, [this, snippet] { deleteSnippet(snippet); });
    layout->addWidget(remove, 0, Qt::AlignVCenter);
    return row;
}
