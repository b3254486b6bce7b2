#pragma once

#include "pages/DictionaryViewModel.h"
#include "pages/ListPage.h"
#include "pages/ListParts.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class ListPageHeader;
class QLineEdit;
class RoundedButton;

// The Dictionary page: the personal dictionary with its add field, the search from six words, the list
// sorted by code point and the learned words by language. Every change is stored at once and pushed
// when a user is signed in. Each showing starts with empty fields, loads the lists anew and, when signed
// in, pulls the service's; each new sync date reloads them. A change touches only the rows it changes.
// Its rules are DictionaryViewModel's. Main thread.
class DictionaryView : public QWidget
{
    Q_OBJECT

public:
    using Collaborators = ListParts::PageCollaborators;

    explicit DictionaryView(Collaborators with, QWidget* parent = nullptr);

    const DictionaryViewModel& model() const { return m_model; }
    const QStringList& words() const { return m_model.words(); }
    QString newWord() const;
    QString searchText() const { return m_list.searchText(); }
    QStringList filteredWords() const { return m_model.filteredWords(searchText()); }

    void loadWords();
    void saveWords();
    // The Add button and Return in the add field: the field is emptied only when the word was added.
    void addWord();
    void removeWord(const QString& word);
    // Each time the page comes on screen.
    void refreshDictionary();
    // The pull's completion, on any thread: reloads on the main thread if the page still exists then.
    static void dictionaryPullDidFinish(const QPointer<DictionaryView>& page, bool succeeded);
    static QString languageName(const QString& code) { return DictionaryViewModel::languageName(code); }

    QLineEdit* addField() const { return m_addField; }
    QLineEdit* searchLineEdit() const { return m_list.searchLineEdit(); }
    bool showsSearchField() const;
    const ListPageHeader& header() const { return *m_list.header(); }
    const RowCard& rows() const { return *m_list.rows(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeAddRow();
    void render();
    void renderWordList();
    void rekeyRows();
    void renderLearnedWords();
    void updateAddButton();
    QWidget* makeWordRow(const QString& word, QWidget* parent);

    Collaborators m_with;
    DictionaryViewModel m_model;
    QLineEdit* m_addField = nullptr;
    RoundedButton* m_addButton = nullptr;
    ListPage m_list;
    QStringList m_keyedWords; // the words m_keys were made from, in stored order
    QStringList m_keys; // of the rows, in the words' order: the word, made unique for a word listed again
    QHash<QString, QString> m_wordOfKey;
    QWidget* m_learnedSlot = nullptr; // holds the learned-words card when there is one
    QMap<QString, QStringList> m_learnedShown; // what the learned-words card shows
};
