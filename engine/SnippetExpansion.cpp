#include "engine/SnippetExpansion.h"

#include "engine/CharacterKeys.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/UnicodeText.h"
#include "platform/Defaults.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace UnicodeText;

namespace {

struct Trigger
{
    std::u16string key;
    bool wholeWordAtStart = false;
    bool wholeWordAtEnd = false;
};

// Appends the caseless key of each character of `text`; `keyStart`, when given, receives the key
// offset at which each character begins.
void appendKeys(const icu::UnicodeString& text, const std::vector<int32_t>& bounds, std::u16string& key,
                std::vector<int32_t>* keyStart)
{
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
        if (keyStart)
            keyStart->push_back(int32_t(key.size()));
        CharacterKeys::appendCaselessKey(text, bounds[i], bounds[i + 1], key);
    }
}

std::optional<Trigger> triggerFrom(const QString& trigger)
{
    if (trigger.isEmpty()) // only the sync can store one; it would match everywhere
        return std::nullopt;
    const icu::UnicodeString text = toIcu(trigger);
    const std::vector<int32_t> bounds = CharacterKeys::boundaries(text, 0, text.length());
    Trigger made;
    appendKeys(text, bounds, made.key, nullptr);
    if (made.key.empty())
        return std::nullopt;
    made.wholeWordAtStart = CharacterKeys::isLetterOrDigit(text, bounds.front());
    made.wholeWordAtEnd = CharacterKeys::isLetterOrDigit(text, bounds[bounds.size() - 2]);
    return made;
}

// The text to search in: one caseless key per character, so that a match can be checked to begin and
// end between characters and mapped back to the text.
class SearchText
{
public:
    explicit SearchText(const icu::UnicodeString& text)
        : m_text(text)
        , m_bounds(CharacterKeys::boundaries(text, 0, text.length()))
    {
        std::vector<int32_t> keyStart;
        keyStart.reserve(m_bounds.size());
        appendKeys(text, m_bounds, m_key, &keyStart);
        m_characterAt.assign(m_key.size() + 1, -1);
        for (size_t i = 0; i < keyStart.size(); ++i)
            m_characterAt[size_t(keyStart[i])] = int32_t(i);
        m_characterAt[m_key.size()] = int32_t(keyStart.size());
    }

    // The ranges of the text, left to right and not overlapping, that the trigger matches.
    std::vector<std::pair<int32_t, int32_t>> find(const Trigger& trigger) const
    {
        std::vector<std::pair<int32_t, int32_t>> ranges;
        const std::u16string_view key(m_key);
        size_t from = 0;
        for (size_t at = key.find(trigger.key, from); at != std::u16string_view::npos;
             at = key.find(trigger.key, from)) {
            const size_t end = at + trigger.key.size();
            const int32_t first = m_characterAt[at];
            const int32_t last = m_characterAt[end];
            if (first >= 0 && last >= 0 && fitsWords(trigger, first, last)) {
                ranges.emplace_back(m_bounds[size_t(first)], m_bounds[size_t(last)]);
                from = end;
            } else {
                from = at + 1;
            }
        }
        return ranges;
    }

private:
    // Characters [first, last) match; a letter or digit at a word-like end of the trigger must not
    // continue into its neighbour.
    bool fitsWords(const Trigger& trigger, int32_t first, int32_t last) const
    {
        const int32_t count = int32_t(m_bounds.size()) - 1;
        if (trigger.wholeWordAtStart && first > 0
            && CharacterKeys::isLetterOrDigit(m_text, m_bounds[size_t(first - 1)]))
            return false;
        return !(trigger.wholeWordAtEnd && last < count
                 && CharacterKeys::isLetterOrDigit(m_text, m_bounds[size_t(last)]));
    }

    const icu::UnicodeString& m_text;
    std::vector<int32_t> m_bounds;
    std::u16string m_key;
    std::vector<int32_t> m_characterAt; // per key offset: the character that begins there, else -1
};

// Whether "$0", the matched text, starts at `i`; every other character, "$" and "\" included, is taken as
// it stands.
bool isMatchAt(const icu::UnicodeString& expansion, int32_t i)
{
    return expansion.charAt(i) == u'$' && i + 1 < expansion.length() && expansion.charAt(i + 1) == u'0';
}

// The parts of an expansion: "$0" stands for the matched text.
struct ExpansionText
{
    icu::UnicodeString text;
    int64_t literalLength = 0; // without the "$0"s
    int64_t matchCopies = 0; // how many "$0" it holds
};

ExpansionText expansionFrom(const QString& expansion)
{
    ExpansionText made{toIcu(expansion)};
    const icu::UnicodeString& text = made.text;
    for (int32_t i = 0; i < text.length(); ++i) {
        if (isMatchAt(text, i)) {
            ++made.matchCopies;
            ++i;
        } else {
            ++made.literalLength;
        }
    }
    return made;
}

// Whether the text would be longer than `cap` with every range replaced, worked out before anything is
// built. Stops counting once past it, so the count itself stays small.
bool growsPast(int64_t cap, int32_t textLength, const std::vector<std::pair<int32_t, int32_t>>& ranges,
               const ExpansionText& expansion)
{
    int64_t length = textLength;
    for (const auto& [first, last] : ranges) {
        length += expansion.literalLength + (expansion.matchCopies - 1) * int64_t(last - first);
        if (length > cap)
            return true;
    }
    return false;
}

void appendExpansion(icu::UnicodeString& out, const icu::UnicodeString& expansion, const icu::UnicodeString& text,
                     std::pair<int32_t, int32_t> match)
{
    for (int32_t i = 0; i < expansion.length(); ++i) {
        if (isMatchAt(expansion, i)) {
            out.append(text, match.first, match.second - match.first);
            ++i;
        } else {
            out.append(expansion.charAt(i));
        }
    }
}

icu::UnicodeString replaced(const icu::UnicodeString& text, const std::vector<std::pair<int32_t, int32_t>>& ranges,
                            const icu::UnicodeString& expansion)
{
    icu::UnicodeString out;
    int32_t copied = 0;
    for (const auto& range : ranges) {
        out.append(text, copied, range.first - copied);
        appendExpansion(out, expansion, text, range);
        copied = range.second;
    }
    out.append(text, copied, text.length() - copied);
    return out;
}

} // namespace

// The stored snippets with their triggers made ready for matching, in stored order.
class SnippetExpansion::Snippets
{
public:
    struct Entry
    {
        QString triggerText;
        Trigger trigger;
        ExpansionText expansion;
    };

    explicit Snippets(const QList<SnippetEntry>& snippets)
    {
        for (const SnippetEntry& snippet : snippets) {
            if (std::optional<Trigger> trigger = triggerFrom(snippet.trigger))
                entries.push_back({snippet.trigger, std::move(*trigger), expansionFrom(snippet.expansion)});
        }
    }

    std::vector<Entry> entries;
};

SnippetExpansion::SnippetExpansion(const Settings& settings)
    : m_settings(settings)
{ }

QString SnippetExpansion::apply(const QString& text) const
{
    const Defaults& store = m_settings.store();
    const std::shared_ptr<const Snippets> snippets
        = m_snippets.get([&store] { return ContentMemo<Snippets>::Texts{store.string(Settings::snippetsKey)}; },
                         [this] { return Snippets(m_settings.snippets()); });
    // A list from the service may chain snippets that double the text at each step.
    const int64_t cap = std::max<int64_t>(minimumLengthCap, inputLengthFactor * int64_t(text.size()));
    icu::UnicodeString current = toIcu(text);
    bool changed = false;
    std::optional<SearchText> search; // rebuilt only after a snippet changed the text
    for (const Snippets::Entry& snippet : snippets->entries) {
        if (!search)
            search.emplace(current);
        const auto ranges = search->find(snippet.trigger);
        if (ranges.empty())
            continue;
        if (growsPast(cap, current.length(), ranges, snippet.expansion)) {
            logLine(QStringLiteral("🔧 [TextProcessor] Snippet '") + snippet.triggerText
                    + QStringLiteral("' not applied: the text would grow past ") + QString::number(cap)
                    + QStringLiteral(" characters"));
            continue;
        }
        search.reset();
        current = replaced(current, ranges, snippet.expansion.text);
        changed = true;
    }
    return changed ? fromIcu(current) : text;
}
