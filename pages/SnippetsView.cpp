#include "pages/SnippetsView.h"

#include "account/SyncManager.h"
#include "pages/ListPageHeader.h"
#include "pages/ListParts.h"
#include "pages/SnippetEditorSheet.h"
#include "ui/Alert.h"
#include "ui/CircleIconButton.h"
#include "ui/ClampedText.h"
#include "ui/Fonts.h"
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

namespace {

const ListPage::Look look{
    u"Snippets"_s,
    u"Create shortcuts for phrases you use often. When you say the trigger phrase, Vumo replaces it with your "
    u"snippet text."_s,
    u"Search snippets..."_s,
    u"text.quote"_s,
    u"No snippets yet"_s,
    u" snippets"_s,
};

} // namespace

SnippetsView::SnippetsView(Collaborators with, QWidget* parent)
    : QWidget(parent)
    , m_with(std::move(with))
    , m_model({m_with.settings, m_with.isLoggedIn, [this] { m_with.sync.pushSnippets(); }, m_with.locale})
    , m_list(this, look, makeAddButton(), Qt::AlignLeft,
             [this](const QString& key, QWidget* parent) { return makeRow(m_snippetOfKey.value(key), parent); })
{
    connect(m_list.searchLineEdit(), &QLineEdit::textChanged, this, &SnippetsView::render);
    m_list.column()->addStretch(1);
    ListParts::followSync(this, m_with.sync, m_list.header(), [this] { loadSnippets(); });
    render();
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

bool SnippetsView::showsSearchField() const
{
    return m_list.search()->isVisibleTo(this);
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
    if (event->spontaneous()) // a window restored from the taskbar is no new showing
        return;
    m_list.startFresh();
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
    if (m_model.snippets() != m_keyedSnippets)
        rekeyRows();
    m_list.show(m_keys, m_model.snippets().size(), SnippetsViewModel::searchThreshold, m_with.locale,
                [this](const QString& key, const LocaleText::CaseInsensitiveSearch& search) {
                    return SnippetsViewModel::matchesSearch(m_snippetOfKey.value(key), search);
                });
}

void SnippetsView::rekeyRows()
{
    m_keyedSnippets = m_model.snippets();
    const QList<SnippetEntry> sorted = SnippetsViewModel::filteredSnippets(m_keyedSnippets, QString(), m_with.locale);
    QStringList contents;
    for (const SnippetEntry& snippet : sorted)
        contents.append(snippet.id + QChar(0) + snippet.trigger + QChar(0) + snippet.expansion);
    m_keys = RowStack::uniqueKeys(contents);
    m_snippetOfKey.clear();
    for (qsizetype i = 0; i < sorted.size(); ++i)
        m_snippetOfKey.insert(m_keys.at(i), sorted.at(i));
}

QWidget* SnippetsView::makeAddButton()
{
    RoundedButton::Look look = RoundedButton::accentLook(Fonts::text(13, QFont::DemiBold));
    look.symbol = u"plus"_s;
    auto* button = new RoundedButton(u"Add Snippet"_s, look);
    connect(button, &QAbstractButton::clicked, this, &SnippetsView::showAddSnippetSheet);
    return button;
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
