#pragma once

#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class Settings;

// The Dictionary page's words and learned words and its list edits, free of widgets. Every edit applies
// to the list as stored at that moment (the page's copy may be older: a sync stores its merged list
// before it reports), stores the result at once and then asks for a push when a user is signed in.
// Main thread.
class DictionaryViewModel
{
public:
    static constexpr int searchThreshold = 6; // words from which the search field is shown

    struct Collaborators
    {
        Settings& settings;
        std::function<bool()> isLoggedIn; // read after each save
        std::function<void()> push; // SyncManager::pushDictionary
        QLocale locale = QLocale::system(); // of the search
    };

    enum class AddResult { added, empty, duplicate };

    explicit DictionaryViewModel(Collaborators with);

    // In stored order.
    const QStringList& words() const { return m_words; }
    const QMap<QString, QStringList>& learnedWords() const { return m_learnedWords; }

    // Replaces the words and, independently, the learned words with the stored ones; an absent or
    // unreadable value leaves what the page has.
    void loadWords();
    // Stores the words, then pushes when signed in (also when nothing could be stored).
    void saveWords();
    // `typed` trimmed of horizontal white space, appended unless empty or already listed (canonically
    // equivalent, case counts). Saves only when it added.
    AddResult addWord(const QString& typed);
    // Removes every entry equal to `word` (canonically equivalent) and saves.
    void removeWord(const QString& word);

    // The words shown for `searchText` (not trimmed): see filteredWords() below.
    QStringList filteredWords(const QString& searchText) const;
    bool showsSearchField() const { return m_words.size() >= searchThreshold; }
    // The learned words' language codes in code-point order.
    QStringList learnedLanguages() const;

    // Canonically equivalent texts are the same word; case counts.
    static bool sameWord(const QString& a, const QString& b);
    // The words containing `searchText` ignoring case in `locale` (diacritics count; every word for an
    // empty search), sorted stably by the code points of their composed form.
    static QStringList filteredWords(const QStringList& words, const QString& searchText, const QLocale& locale);
    // Sorted stably by the code points of each text's composed form: capitals before small letters,
    // "Ø" and "Å" after "z".
    static QStringList plainTextSorted(QStringList texts);
    // "no" Norwegian, "sv" Swedish, "da" Danish, "fi" Finnish, "en" English (exact match), else the code
    // in upper case.
    static QString languageName(const QString& code);

private:
    // editStoredList on the words: saves when `edit` returns true.
    bool editStoredWords(const std::function<bool(QStringList&)>& edit);

    Collaborators m_with;
    QStringList m_words;
    QMap<QString, QStringList> m_learnedWords;
};
