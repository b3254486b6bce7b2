#include "pages/SnippetsViewModel.h"

#include "account/SnippetMerge.h"
#include "engine/HorizontalTrim.h"
#include "engine/LocaleText.h"
#include "engine/Settings.h"
#include "engine/UpperCaseUuid.h"
#include "pages/StoredListEdit.h"

#include <algorithm>

SnippetsViewModel::SnippetsViewModel(Collaborators with)
    : m_with(std::move(with))
{ }

void SnippetsViewModel::loadSnippets()
{
    if (auto stored = m_with.settings.pageSnippets())
        m_snippets = *stored;
}

void SnippetsViewModel::saveSnippets()
{
    m_with.settings.setSnippets(m_snippets);
    if (m_with.isLoggedIn && m_with.isLoggedIn() && m_with.push)
        m_with.push();
}

bool SnippetsViewModel::handleSave(const std::optional<SnippetEntry>& editing, const QString& trigger,
                                   const QString& expansion)
{
    if (editing)
        return updateSnippet(*editing, trigger, expansion);
    addSnippet(trigger, expansion);
    return true;
}

void SnippetsViewModel::addSnippet(const QString& trigger, const QString& expansion)
{
    SnippetEntry entry{m_with.newId(), trigger, expansion};
    editStoredSnippets([&](QList<SnippetEntry>& snippets) {
        snippets.append(std::move(entry));
        return true;
    });
}

bool SnippetsViewModel::updateSnippet(const SnippetEntry& edited, const QString& trigger, const QString& expansion)
{
    return editStoredSnippets([&](QList<SnippetEntry>& snippets) {
        const std::optional<qsizetype> index = indexOfSnippet(snippets, edited);
        if (!index)
            return false;
        snippets[*index].trigger = trigger;
        snippets[*index].expansion = expansion;
        return true;
    });
}

void SnippetsViewModel::deleteSnippet(const SnippetEntry& shown)
{
    editStoredSnippets([&](QList<SnippetEntry>& snippets) {
        if (snippets.removeIf([&](const SnippetEntry& entry) { return entry.id == shown.id; }) == 0) {
            if (const std::optional<qsizetype> index = indexOfSnippet(snippets, shown))
                snippets.removeAt(*index);
        }
        return true;
    });
}

QList<SnippetEntry> SnippetsViewModel::filteredSnippets(const QString& searchText) const
{
    return filteredSnippets(m_snippets, searchText, m_with.locale);
}

QList<SnippetEntry> SnippetsViewModel::filteredSnippets(const QList<SnippetEntry>& snippets, const QString& searchText,
                                                        const QLocale& locale)
{
    QList<SnippetEntry> sorted = snippets;
    const LocaleText::CaseInsensitiveOrder order(locale);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const SnippetEntry& a, const SnippetEntry& b) { return order(a.trigger, b.trigger); });
    if (searchText.isEmpty())
        return sorted;
    const LocaleText::CaseInsensitiveSearch search(searchText, locale);
    sorted.removeIf([&](const SnippetEntry& entry) { return !matchesSearch(entry, search); });
    return sorted;
}

bool SnippetsViewModel::matchesSearch(const SnippetEntry& snippet, const LocaleText::CaseInsensitiveSearch& search)
{
    return search.isFoundIn(snippet.trigger) || search.isFoundIn(snippet.expansion);
}

std::optional<qsizetype> SnippetsViewModel::indexOfSnippet(const QList<SnippetEntry>& snippets,
                                                           const SnippetEntry& shown)
{
    const auto byId = std::find_if(snippets.cbegin(), snippets.cend(),
                                   [&](const SnippetEntry& entry) { return entry.id == shown.id; });
    if (byId != snippets.cend())
        return byId - snippets.cbegin();
    const QString key = triggerKey(shown.trigger);
    const auto byTrigger = std::find_if(snippets.cbegin(), snippets.cend(),
                                        [&](const SnippetEntry& entry) { return triggerKey(entry.trigger) == key; });
    if (byTrigger != snippets.cend())
        return byTrigger - snippets.cbegin();
    return std::nullopt;
}

QString SnippetsViewModel::triggerKey(const QString& trigger)
{
    return SnippetMerge::mergeKey(horizontallyTrimmed(trigger));
}

QString SnippetsViewModel::newSnippetId()
{
    return newUpperCaseUuid();
}

bool SnippetsViewModel::editStoredSnippets(const std::function<bool(QList<SnippetEntry>&)>& edit)
{
    return editStoredList(
        m_with.settings, Settings::snippetsKey, m_snippets, [this] { return m_with.settings.pageSnippets(); }, edit,
        [this] { saveSnippets(); });
}
