#include "engine/DictionaryCorrection.h"

#include "engine/CharacterKeys.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/UnicodeText.h"
#include "platform/Defaults.h"

#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

using namespace UnicodeText;

namespace {

constexpr int minimumCoreLength = 5;
constexpr int maximumLengthDifference = 2;

// Integers standing for characters within one call: a character of one code point (after NFC) is that
// code point; every other character gets the next number above the code point range.
class CharacterIds
{
public:
    int32_t id(const icu::UnicodeString& text, int32_t start, int32_t end)
    {
        if (end - start == 1 && text.charAt(start) < 0x80)
            return text.charAt(start);
        const icu::UnicodeString key = CharacterKeys::canonicalKey(icu::UnicodeString(text, start, end - start));
        if (key.length() > 0 && key.moveIndex32(0, 1) == key.length())
            return key.char32At(0);
        auto [it, added] = m_ids.try_emplace(std::u16string(key.getBuffer(), size_t(key.length())), m_next);
        if (added)
            ++m_next;
        return it->second;
    }

    // The id of a character the candidates have, else -1 (it then equals none of theirs).
    int32_t known(const icu::UnicodeString& text, int32_t start, int32_t end) const
    {
        if (end - start == 1 && text.charAt(start) < 0x80)
            return text.charAt(start);
        const icu::UnicodeString key = CharacterKeys::canonicalKey(icu::UnicodeString(text, start, end - start));
        if (key.length() > 0 && key.moveIndex32(0, 1) == key.length())
            return key.char32At(0);
        const auto found = m_ids.find(std::u16string(key.getBuffer(), size_t(key.length())));
        return found == m_ids.end() ? -1 : found->second;
    }

private:
    std::unordered_map<std::u16string, int32_t> m_ids;
    int32_t m_next = 0x110000;
};

// A text lower-cased and split into characters, with a bit per character class for quick rejection.
struct Spelling
{
    std::vector<int32_t> ids;
    uint64_t classes = 0;
};

bool isPlainAscii(char16_t c)
{
    return c >= 0x20 && c < 0x7f;
}

// Lower-casing and splitting without ICU strings, when every code point is a character of its own that
// lower-cases alone (the root locale's only context-dependent or expanding lower-casings are İ and Σ)
// into an NFC code point. Appends to `ids`; false, with nothing appended, when the text is not plain.
bool spellPlain(const char16_t* text, int32_t length, std::vector<int32_t>& ids)
{
    const size_t mark = ids.size();
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(text, i, length, c);
        if (c < 0x80 && isPlainAscii(char16_t(c))) {
            ids.push_back(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
            continue;
        }
        const UChar32 lower = u_tolower(c);
        if (c == 0x130 || c == 0x3a3 || !CharacterKeys::isStandalone(c) || !CharacterKeys::isStandalone(lower)
            || u_getIntPropertyValue(lower, UCHAR_NFC_QUICK_CHECK) != UNORM_YES) {
            ids.resize(mark);
            return false;
        }
        ids.push_back(lower);
    }
    return true;
}

// `idOf(text, start, end)` numbers each character of the lower-cased text.
template <class IdOf> void spell(const icu::UnicodeString& text, IdOf idOf, std::vector<int32_t>& out)
{
    if (spellPlain(text.getBuffer(), text.length(), out))
        return;
    const icu::UnicodeString lowered = lowerCased(text);
    const std::vector<int32_t> bounds = CharacterKeys::boundaries(lowered, 0, lowered.length());
    for (size_t i = 0; i + 1 < bounds.size(); ++i)
        out.push_back(idOf(lowered, bounds[i], bounds[i + 1]));
}

template <class IdOf> Spelling spell(const icu::UnicodeString& text, IdOf idOf)
{
    Spelling spelling;
    spell(text, idOf, spelling.ids);
    for (const int32_t id : spelling.ids)
        spelling.classes |= uint64_t(1) << (id & 63);
    return spelling;
}

int characterCount(const QString& word)
{
    const auto* text = reinterpret_cast<const char16_t*>(word.utf16());
    const auto length = int32_t(word.size());
    int count = 0;
    for (int32_t i = 0; i < length; ++count) {
        UChar32 c;
        U16_NEXT(text, i, length, c);
        if (!(c < 0x80 ? isPlainAscii(char16_t(c)) : CharacterKeys::isStandalone(c))) {
            const icu::UnicodeString whole = toIcu(word);
            return int(CharacterKeys::boundaries(whole, 0, whole.length()).size()) - 1;
        }
    }
    return count;
}

// The edit distance when it is at most `bound`, otherwise bound + 1. Only the diagonal band of
// width 2 * bound + 1 can hold such paths, so only that band is filled, and a row whose every cell
// exceeds the bound ends the search.
int boundedDistance(const int32_t* a, int n, const int32_t* b, int m, int bound)
{
    const int over = bound + 1;
    if (std::abs(n - m) > bound)
        return over;
    if (n == 0 || m == 0)
        return std::max(n, m);
    QVarLengthArray<int, 128> rows(2 * (m + 1));
    int* previous = rows.data();
    int* current = previous + m + 1;
    for (int j = 0; j <= m; ++j)
        previous[j] = std::min(j, over);
    for (int i = 1; i <= n; ++i) {
        const int low = std::max(1, i - bound);
        const int high = std::min(m, i + bound);
        current[low - 1] = low == 1 ? std::min(i, over) : over;
        int rowMinimum = current[low - 1];
        for (int j = low; j <= high; ++j) {
            const int substitution = previous[j - 1] + (a[i - 1] != b[j - 1] ? 1 : 0);
            const int cell = std::min({substitution, previous[j] + 1, current[j - 1] + 1, over});
            current[j] = cell;
            rowMinimum = std::min(rowMinimum, cell);
        }
        if (high < m)
            current[high + 1] = over; // read by the next row as the cell above, just outside the band
        if (rowMinimum > bound)
            return over;
        std::swap(previous, current);
    }
    return std::min(previous[m], over);
}

bool isWrittenInCapitals(const icu::UnicodeString& core)
{
    if (CharacterKeys::isAscii(core, 0, core.length())) {
        bool hasCapital = false;
        for (int32_t i = 0; i < core.length(); ++i) {
            const char16_t c = core.charAt(i);
            if (c >= u'a' && c <= u'z')
                return false;
            hasCapital = hasCapital || (c >= u'A' && c <= u'Z');
        }
        return hasCapital;
    }
    return upperCased(core) == core && lowerCased(core) != core;
}

} // namespace

// The candidate words with what depends only on them: character counts and lower-cased spellings,
// the spellings sharing one buffer. Built when the stored lists change; read-only afterwards.
class DictionaryCorrection::Candidates
{
public:
    explicit Candidates(QStringList words)
        : m_words(std::move(words))
    {
        m_entries.reserve(size_t(m_words.size()));
        const auto idOf
            = [this](const icu::UnicodeString& text, int32_t start, int32_t end) { return m_ids.id(text, start, end); };
        for (const QString& word : std::as_const(m_words)) {
            Entry entry;
            entry.characters = ::characterCount(word);
            entry.offset = m_buffer.size();
            ::spell(toIcu(word), idOf, m_buffer);
            entry.length = int(m_buffer.size() - entry.offset);
            for (size_t k = entry.offset; k < m_buffer.size(); ++k)
                entry.classes |= uint64_t(1) << (m_buffer[k] & 63);
            m_entries.push_back(entry);
        }
    }

    bool isEmpty() const { return m_words.isEmpty(); }
    int size() const { return int(m_words.size()); }
    const QString& word(int i) const { return m_words[i]; }
    int characterCount(int i) const { return m_entries[size_t(i)].characters; }
    const int32_t* ids(int i) const { return m_buffer.data() + m_entries[size_t(i)].offset; }
    int length(int i) const { return m_entries[size_t(i)].length; }
    uint64_t classes(int i) const { return m_entries[size_t(i)].classes; }

    Spelling spell(const icu::UnicodeString& core) const
    {
        return ::spell(core, [this](const icu::UnicodeString& text, int32_t start, int32_t end) {
            return m_ids.known(text, start, end);
        });
    }

private:
    struct Entry
    {
        int characters = 0;
        size_t offset = 0;
        int length = 0;
        uint64_t classes = 0;
    };

    QStringList m_words;
    CharacterIds m_ids;
    std::vector<Entry> m_entries;
    std::vector<int32_t> m_buffer;
};

namespace {

// A word and the white space after it. Compiled at the first text there is a dictionary for, not at
// start: the first regular expression also builds ICU's shared character sets. Null when it does not
// compile: no correction.
const icu::RegexPattern* tokenPattern()
{
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError{};
        std::unique_ptr<icu::RegexPattern> compiled(
            icu::RegexPattern::compile(icu::UnicodeString(u"(\\S+)(\\s*)"), 0, parseError, status));
        return U_SUCCESS(status) ? std::move(compiled) : nullptr;
    }();
    return pattern.get();
}

} // namespace

DictionaryCorrection::DictionaryCorrection(const Settings& settings)
    : m_settings(settings)
{ }

DictionaryCorrection::~DictionaryCorrection() = default;

QString DictionaryCorrection::apply(const QString& text) const
{
    const Defaults& store = m_settings.store();
    const std::shared_ptr<const Candidates> candidates = m_candidates.get(
        [&store] {
            return ContentMemo<Candidates>::Texts{store.string(Settings::dictionaryKey),
                                                  store.string(Settings::learnedWordsKey)};
        },
        [this] { return Candidates(m_settings.dictionaryWords() + m_settings.learnedWords()); });
    const icu::RegexPattern* token = candidates->isEmpty() ? nullptr : tokenPattern();
    if (!token)
        return text;
    const icu::UnicodeString input = toIcu(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> match(token->matcher(input, status));
    if (U_FAILURE(status))
        return text;
    icu::UnicodeString output;
    while (match->find(status) && U_SUCCESS(status))
        fuzzyCorrectToken(*match, *candidates, output);
    return output.isEmpty() ? text : fromIcu(output);
}

void DictionaryCorrection::fuzzyCorrectToken(const icu::RegexMatcher& match, const Candidates& candidates,
                                             icu::UnicodeString& output) const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString& text = match.input();
    const int32_t wordStart = match.start(1, status);
    const int32_t wordEnd = match.end(1, status);
    const int32_t spaceEnd = std::max(wordEnd, match.end(2, status));
    if (U_FAILURE(status))
        return;
    const auto keepToken = [&] { output.append(text, wordStart, spaceEnd - wordStart); };
    if (wordEnd - wordStart < minimumCoreLength) // fewer code units than that cannot make enough characters
        return keepToken();

    const std::vector<int32_t> bounds = CharacterKeys::boundaries(text, wordStart, wordEnd);
    int coreLength = int(bounds.size()) - 1;
    while (coreLength > 0 && !CharacterKeys::isLetterOrDigit(text, bounds[coreLength - 1]))
        --coreLength;
    if (coreLength < minimumCoreLength)
        return keepToken();
    const int limit = std::min(coreLength < 8 ? 1 : 2, coreLength / 4);
    const int32_t coreEnd = bounds[coreLength];
    const icu::UnicodeString core(text, wordStart, coreEnd - wordStart);
    const Spelling coreSpelling = candidates.spell(core);

    int best = std::numeric_limits<int>::max();
    int bestIndex = -1;
    for (int i = 0; i < candidates.size(); ++i) {
        const int bound = std::min(limit, best - 1);
        if (bound < 1) // nothing can beat a distance of 1, and ties keep the earlier candidate
            break;
        if (std::abs(candidates.characterCount(i) - coreLength) > maximumLengthDifference)
            continue;
        // A character class on one side only costs at least one edit each.
        const uint64_t classes = candidates.classes(i);
        if (std::popcount(coreSpelling.classes & ~classes) > bound
            || std::popcount(classes & ~coreSpelling.classes) > bound)
            continue;
        const int distance = boundedDistance(coreSpelling.ids.data(), int(coreSpelling.ids.size()), candidates.ids(i),
                                             candidates.length(i), bound);
        if (distance >= 1 && distance <= bound) {
            best = distance;
            bestIndex = i;
        }
    }
    if (bestIndex < 0)
        return keepToken();

    const icu::UnicodeString stored = toIcu(candidates.word(bestIndex));
    const icu::UnicodeString replacement = isWrittenInCapitals(core) ? upperCased(stored) : stored;
    logLine(QStringLiteral("📖 [Dict] Fuzzy corrected: '") + fromIcu(core) + QStringLiteral("' → '")
            + fromIcu(replacement) + QStringLiteral("' (distance: ") + QString::number(best) + QStringLiteral(")"));
    output.append(replacement);
    output.append(text, coreEnd, spaceEnd - coreEnd);
}

int DictionaryCorrection::levenshteinDistance(const QString& a, const QString& b)
{
    CharacterIds ids;
    const auto idOf
        = [&ids](const icu::UnicodeString& text, int32_t start, int32_t end) { return ids.id(text, start, end); };
    const Spelling first = spell(toIcu(a), idOf);
    const Spelling second = spell(toIcu(b), idOf);
    const int n = int(first.ids.size());
    const int m = int(second.ids.size());
    return boundedDistance(first.ids.data(), n, second.ids.data(), m, std::max(n, m));
}
