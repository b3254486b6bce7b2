#pragma once

#include "pages/ListPage.h"
#include "pages/ListParts.h"
#include "pages/SnippetEditorSheet.h"
#include "pages/SnippetsViewModel.h"

#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>

class ListPageHeader;
class QLineEdit;

// The Snippets page: the snippets sorted by trigger in the user's locale, the search from six snippets,
// and adding, editing (in SnippetEditorSheet) and deleting. Every change is stored at once and pushed
// when a user is signed in. Each showing starts with an empty search, loads the list anew and, when
// signed in, pulls the service's; each new sync date reloads it. A change touches only the rows it
// changes. Its rules are SnippetsViewModel's. Main thread.
class SnippetsView : public QWidget
{
    Q_OBJECT

public:
    using Collaborators = ListParts::PageCollaborators;

    explicit SnippetsView(Collaborators with, QWidget* parent = nullptr);

    const SnippetsViewModel& model() const { return m_model; }
    const QList<SnippetEntry>& snippets() const { return m_model.snippets(); }
    QString searchText() const { return m_list.searchText(); }
    QList<SnippetEntry> filteredSnippets() const { return m_model.filteredSnippets(searchText()); }
    const std::optional<SnippetEntry>& editingSnippet() const { return m_editingSnippet; }

    void loadSnippets();
    void saveSnippets();
    // Each time the page comes on screen.
    void refreshSnippets();
    // The pull's completion, on any thread: reloads on the main thread if the page still exists then.
    static void reloadSnippetsOnMain(const QPointer<SnippetsView>& page, bool succeeded);

    // Open the editor for a new snippet, or for `snippet`; the page shows one editor at a time.
    void showAddSnippetSheet();
    void editSnippet(const SnippetEntry& snippet);
    // The editor's callback. An edit whose snippet is no longer stored adds nothing and tells the user.
    void handleSave(const QString& trigger, const QString& expansion);
    void deleteSnippet(const SnippetEntry& snippet);

    // The editor on screen, if any, and the message about an edit that could not be saved.
    SnippetEditorSheet* presentedSheet() const;
    QMessageBox* lostEditAlert() const { return m_lostEditAlert; }
    QLineEdit* searchLineEdit() const { return m_list.searchLineEdit(); }
    bool showsSearchField() const;
    const ListPageHeader& header() const { return *m_list.header(); }
    const RowCard& rows() const { return *m_list.rows(); }

    static QString lostEditMessage(const QString& trigger);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void present(std::optional<SnippetEntry> snippet);
    void tellEditWasLost(const QString& trigger);
    void render();
    void rekeyRows();
    QWidget* makeAddButton();
    QWidget* makeRow(const SnippetEntry& snippet, QWidget* parent);

    Collaborators m_with;
    SnippetsViewModel m_model;
    std::optional<SnippetEntry> m_editingSnippet;
    ListPage m_list;
    QList<SnippetEntry> m_keyedSnippets; // the snippets m_keys were made from, in stored order
    QStringList m_keys; // of the rows, sorted by trigger: id, trigger and expansion, so an edit is a new row
    QHash<QString, SnippetEntry> m_snippetOfKey;
    QPointer<SnippetEditorSheet> m_sheet;
    QPointer<QMessageBox> m_lostEditAlert;
};
