#pragma once

#include "engine/LocaleText.h"
#include "engine/SnippetEntry.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

class Settings;

// The Snippets page's list and its edits, free of widgets. Every edit applies to the list as stored at
// that moment (the page's copy may be older: a sync stores its merged list before it reports), stores
// the result at once and then asks for a push when a user is signed in. Main thread.
class SnippetsViewModel
{
public:
    static constexpr int searchThreshold = 6; // snippets from which the search field is shown

    struct Collaborators
    {
        Settings& settings;
        std::function<bool()> isLoggedIn; // read after each save
        std::function<void()> push; // SyncManager::pushSnippets
        QLocale locale = QLocale::system(); // of the order and the search
        std::function<QString()> newId = newSnippetId;
    };

    explicit SnippetsViewModel(Collaborators with);

    // In stored order.
    const QList<SnippetEntry>& snippets() const { return m_snippets; }

    // Replaces the list with the stored one; an absent or unreadable value leaves what the page has.
    void loadSnippets();
    // Stores the list, then pushes when signed in (also when nothing could be stored).
    void saveSnippets();

    // The editor's callback: updates `editing` when given, else adds. False only when the edited snippet
    // is no longer stored (see updateSnippet); nothing is added then.
    bool handleSave(const std::optional<SnippetEntry>& editing, const QString& trigger, const QString& expansion);
    // Appends a snippet with a new id.
    void addSnippet(const QString& trigger, const QString& expansion);
    // Replaces the trigger and expansion of the stored snippet that `edited` was (indexOfSnippet), keeping
    // its id and place. False, and nothing stored, when there is none.
    bool updateSnippet(const SnippetEntry& edited, const QString& trigger, const QString& expansion);
    // Removes every snippet with `shown`'s id, or, when none has it any more, the one indexOfSnippet finds.
    void deleteSnippet(const SnippetEntry& shown);

    // Sorted by trigger, then filtered: see the static below.
    QList<SnippetEntry> filteredSnippets(const QString& searchText) const;
    bool showsSearchField() const { return m_snippets.size() >= searchThreshold; }

    // Whether the trigger or the expansion contains the search (not trimmed) ignoring case in its locale
    // (diacritics count); any snippet does an empty search.
    static bool matchesSearch(const SnippetEntry& snippet, const LocaleText::CaseInsensitiveSearch& search);
    // Sorted stably by trigger, ignoring case, in `locale`'s order; then, for a search that is not empty
    // (it is not trimmed), those whose trigger or expansion contains it ignoring case (diacritics count).
    static QList<SnippetEntry> filteredSnippets(const QList<SnippetEntry>& snippets, const QString& searchText,
                                                const QLocale& locale);
    // Where the snippet that was `shown` is now: the first with its id, else the first whose trigger has
    // the same key (a sync that joined snippets differing in case kept another one's id).
    static std::optional<qsizetype> indexOfSnippet(const QList<SnippetEntry>& snippets, const SnippetEntry& shown);
    // Triggers are the same when their keys are: trimmed of horizontal white space, lower-cased by the
    // default Unicode mapping and composed.
    static QString triggerKey(const QString& trigger);
    // A random UUID in upper-case text form.
    static QString newSnippetId();

private:
    // editStoredList on the snippets: saves when `edit` returns true.
    bool editStoredSnippets(const std::function<bool(QList<SnippetEntry>&)>& edit);

    Collaborators m_with;
    QList<SnippetEntry> m_snippets;
};
