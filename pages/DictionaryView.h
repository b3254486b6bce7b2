#pragma once

#include "pages/DictionaryViewModel.h"
#include "pages/ListParts.h"

#include <QPointer>
#include <QWidget>

class ListPageHeader;
class QLineEdit;
class QVBoxLayout;
class RoundedButton;
class SearchField;

// The Dictionary page: the personal dictionary with its add field, the search from six words, the list
// sorted by code point and the learned words by language. Every change is stored at once and pushed
// when a user is signed in. Each showing loads the lists anew and, when signed in, pulls the service's;
// each new sync date reloads them. Its rules are DictionaryViewModel's. Main thread.
class DictionaryView : public QWidget
{
    Q_OBJECT

public:
    using Collaborators = ListParts::PageCollaborators;

    explicit DictionaryView(Collaborators with, QWidget* parent = nullptr);

    const DictionaryViewModel& model() const { return m_model; }
    const QStringList& words() const { return m_model.words(); }
    QString newWord() const;
    QString searchText() const;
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
    QLineEdit* searchLineEdit() const;
    bool showsSearchField() const;
    const ListPageHeader& header() const { return *m_header; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeAddRow(QWidget* parent);
    void render();
    void renderWordList();
    void renderLearnedWords();
    void updateAddButton();
    QWidget* makeWordList();
    QWidget* makeWordRow(const QString& word, QWidget* parent);

    Collaborators m_with;
    DictionaryViewModel m_model;
    QVBoxLayout* m_page = nullptr;
    ListPageHeader* m_header = nullptr;
    QLineEdit* m_addField = nullptr;
    RoundedButton* m_addButton = nullptr;
    SearchField* m_search = nullptr;
    QWidget* m_wordList = nullptr;
    QWidget* m_learnedSlot = nullptr; // holds the learned-words card when there is one
};
