#include "engine/LocalCleanup.h"

#include "engine/CharacterBoundaries.h"
#include "engine/LanguageTables.h"
#include "engine/Settings.h"
#include "engine/UnicodeText.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

using namespace UnicodeText;

namespace {

constexpr uint32_t caseInsensitive = UREGEX_CASE_INSENSITIVE;

const char16_t* const stammerPattern = u"\\b(\\w{1,3})\\s+\\1\\b";
const char16_t* const norwegianMarksPattern
    = u"[æøåäö]|\\b(ikke|også|bare|hvordan|hvorfor|mellom|jobb|takk|jeg|det|er)\\b";
const char16_t* const clauseStartNoPattern = u"(?:^|(?<=[.!?]\\s)|(?<=[,;]\\s))\\b([Nn])o\\b";

// Every ASCII punctuation mark is escaped: a backslash before one is always a literal.
icu::UnicodeString escaped(const icu::UnicodeString& literal)
{
    icu::UnicodeString out;
    for (int32_t i = 0; i < literal.length(); ++i) {
        const char16_t c = literal.charAt(i);
        if (c < 0x80 && c > 0x20 && !u_isalnum(c))
            out.append(u'\\');
        out.append(c);
    }
    return out;
}

icu::UnicodeString fillerPattern(const QString& filler)
{
    return icu::UnicodeString(u"(?<=^|\\s)") + escaped(toIcu(filler)) + u"[,.]?(?=\\s|$)";
}

icu::UnicodeString wholeWordPattern(const QString& word)
{
    return icu::UnicodeString(u"\\b") + escaped(toIcu(word)) + u"\\b";
}

bool isSpacingMark(char16_t c)
{
    return c == u'.' || c == u',' || c == u'!' || c == u'?' || c == u';' || c == u':';
}

// Full case folding is done code point by code point, so a text folds as the concatenation of the
// folds of its code points. Latin-1, most of a Nordic text, is folded from a table made once.
struct Latin1Fold
{
    char16_t units[3];
    int length;
};

const std::array<Latin1Fold, 256>& latin1Folds()
{
    static const std::array<Latin1Fold, 256> folds = [] {
        std::array<Latin1Fold, 256> table{};
        for (UChar32 c = 0; c < 256; ++c) {
            const icu::UnicodeString folded = icu::UnicodeString(c).foldCase();
            Latin1Fold& entry = table[size_t(c)];
            entry.length = std::min(folded.length(), 3);
            for (int i = 0; i < entry.length; ++i)
                entry.units[i] = folded.charAt(i);
        }
        return table;
    }();
    return folds;
}

// `origin` receives, for each folded unit, where its code point starts in `text`; it stays empty when
// every code unit folds to exactly one unit (the usual case), where the places are the same.
std::u16string foldedCopy(const icu::UnicodeString& text, std::vector<int32_t>& origin)
{
    const auto& folds = latin1Folds();
    std::u16string out;
    out.reserve(size_t(text.length()) + 8);
    origin.clear();
    const char16_t* units = text.getBuffer();
    for (int32_t i = 0; i < text.length();) {
        const int32_t start = i;
        UChar32 c;
        U16_NEXT(units, i, text.length(), c);
        if (c < 256) {
            const Latin1Fold& fold = folds[size_t(c)];
            out.append(fold.units, size_t(fold.length));
        } else {
            const icu::UnicodeString folded = icu::UnicodeString(c).foldCase();
            out.append(folded.getBuffer(), size_t(folded.length()));
        }
        if (origin.empty() && out.size() == size_t(i))
            continue;
        if (origin.empty()) { // the first unit that does not map one to one
            for (int32_t k = 0; k < start; ++k)
                origin.push_back(k);
        }
        while (origin.size() < out.size())
            origin.push_back(start);
    }
    return out;
}

bool isAsciiWhiteSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool isWhiteSpaceAt(std::u16string_view text, size_t at)
{
    if (text[at] < 0x80)
        return isAsciiWhiteSpace(text[at]);
    UChar32 c;
    U16_GET(text.data(), 0, at, text.size(), c);
    return u_isUWhiteSpace(c);
}

bool isWhiteSpaceBefore(std::u16string_view text, size_t at)
{
    size_t before = at;
    U16_BACK_1(text.data(), 0, before);
    return isWhiteSpaceAt(text, before);
}

char16_t firstFoldedUnit(UChar32 c)
{
    return c < 256 ? latin1Folds()[size_t(c)].units[0] : icu::UnicodeString(c).foldCase().charAt(0);
}

// A replacement template: "$n" inserts capture group n, everything else is literal.
void appendReplacement(icu::UnicodeString& out, const icu::UnicodeString& replacement, icu::RegexMatcher& match)
{
    UErrorCode status = U_ZERO_ERROR;
    for (int32_t i = 0; i < replacement.length(); ++i) {
        const char16_t c = replacement.charAt(i);
        if (c == u'$' && i + 1 < replacement.length() && u_isdigit(replacement.charAt(i + 1))) {
            out.append(match.group(replacement.charAt(++i) - u'0', status));
            continue;
        }
        out.append(c);
    }
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

std::optional<QString> lowered(const std::optional<QString>& code)
{
    return code ? std::optional(code->toLower()) : std::nullopt;
}

// English rules that would eat Nordic words ("er" the filler, "i" the pronoun) run only for English.
bool englishOnlyRulesApply(const QStringList& languages, const std::optional<QString>& detectedLanguage)
{
    if (detectedLanguage)
        return *detectedLanguage == QLatin1String("en");
    return std::none_of(languages.begin(), languages.end(),
                        [](const QString& code) { return LanguageTables::nordicWordCodes().contains(code); });
}

// The length of the character at `at`: one unit for ASCII followed by ASCII (no rule joins those but
// CR LF), else what the boundaries of `text` say; they are found on the first need, so an ASCII text
// is never segmented.
int32_t nextCharacterEnd(const icu::UnicodeString& text, int32_t at, std::optional<CharacterBoundaries>& characters)
{
    const char16_t c = text.charAt(at);
    if (c < 0x80
        && (at + 1 == text.length() || (text.charAt(at + 1) < 0x80 && !(c == u'\r' && text.charAt(at + 1) == u'\n'))))
        return at + 1;
    if (!characters)
        characters.emplace(text);
    return characters->following(at);
}

icu::UnicodeString capitalizeSentences(const icu::UnicodeString& text)
{
    std::optional<CharacterBoundaries> characters;
    icu::UnicodeString out;
    bool afterMark = false;
    for (int32_t start = 0; start < text.length();) {
        const int32_t end = nextCharacterEnd(text, start, characters);
        const char16_t first = text.charAt(start);
        if (end == start + 1 && first < 0x80) { // plain ASCII needs no case tables
            char16_t c = first;
            if (start == 0 || (afterMark && !isAsciiWhiteSpace(c))) {
                afterMark = false;
                if (c >= u'a' && c <= u'z')
                    c = char16_t(c - u'a' + u'A');
            }
            afterMark = afterMark || c == u'.' || c == u'!' || c == u'?';
            out.append(c);
            start = end;
            continue;
        }
        icu::UnicodeString character(text, start, end - start);
        if (start == 0 || (afterMark && !isWhiteSpace(character))) {
            afterMark = false;
            if (isLowercase(character))
                character = upperCased(character);
        }
        out.append(character);
        start = end;
    }
    return out;
}

icu::UnicodeString upperFirstIfLower(icu::UnicodeString text)
{
    if (!text.isEmpty())
        upperCaseCharacterIfLower(text, 0);
    return text;
}

icu::UnicodeString withFirstUpper(const icu::UnicodeString& word)
{
    if (word.isEmpty())
        return word;
    const int32_t length = characterLength(word, 0);
    return upperCased(icu::UnicodeString(word, 0, length)) + icu::UnicodeString(word, length);
}

} // namespace

struct LocalCleanup::Compiled
{
    std::once_flag once; // cleanings may run on several threads at once
    std::unique_ptr<icu::RegexPattern> pattern; // null when the pattern did not compile
};

// The text being cleaned, with its case-folded form and the set of folded code-unit pairs it holds,
// made only when a rule asks for them.
class LocalCleanup::Text
{
public:
    explicit Text(icu::UnicodeString value)
        : m_value(std::move(value))
    { }
    const icu::UnicodeString& value() const { return m_value; }
    void set(icu::UnicodeString value)
    {
        m_value = std::move(value);
        m_folded.reset();
    }
    const std::u16string& folded()
    {
        if (!m_folded) {
            m_folded = foldedCopy(m_value, m_origin);
            m_pairs.reset();
            for (size_t i = 0; i + 1 < m_folded->size(); ++i)
                m_pairs.set(pairHash((*m_folded)[i], (*m_folded)[i + 1]));
        }
        return *m_folded;
    }
    // Where in the text the folded unit `at` comes from; -1 when it is not the first unit of a fold.
    int32_t origin(size_t at)
    {
        folded();
        if (m_origin.empty())
            return int32_t(at);
        return at > 0 && m_origin[at - 1] == m_origin[at] ? -1 : m_origin[at];
    }
    // False when the folded text surely lacks `literal` (also folded): one of its pairs is missing.
    bool mayContain(const icu::UnicodeString& literal)
    {
        folded();
        for (int32_t i = 0; i + 1 < literal.length(); ++i) {
            if (!m_pairs.test(pairHash(literal.charAt(i), literal.charAt(i + 1))))
                return false;
        }
        return true;
    }

private:
    static size_t pairHash(char16_t a, char16_t b) { return (size_t(a) * 31 + size_t(b)) % 4096; }

    icu::UnicodeString m_value;
    std::optional<std::u16string> m_folded;
    std::vector<int32_t> m_origin; // for each folded unit, where its code point starts in m_value
    std::bitset<4096> m_pairs;
};

LocalCleanup::LocalCleanup(const Settings& settings, Patterns patterns)
    : m_settings(settings)
    , m_patterns(patterns)
    , m_idLikeTo(makeRule(u"I'd to ", UREGEX_LITERAL | caseInsensitive, u"I'd like to ", u"I'd to "))
    , m_wantToGo(makeRule(u"I want go ", UREGEX_LITERAL | caseInsensitive, u"I want to go ", u"I want go "))
    , m_stammer(makeRule(stammerPattern, caseInsensitive, u"$1"))
    , m_norwegianMarks(makeRule(norwegianMarksPattern, 0))
    , m_clauseStartNo(makeRule(clauseStartNoPattern, UREGEX_MULTILINE))
    , m_whiteSpace(makeRule(u"\\s+", 0))
    , m_spaceBeforeMark(makeRule(u"\\s+([.,!?;:])", 0, u"$1"))
    , m_markWithoutSpace(makeRule(u"([.,!?;:])(?!\\s|$)", 0))
    , m_englishI(makeRule(u"\\bi\\b", 0, u"I", u"i"))
    , m_leadingMark(makeRule(u"^\\s*[.,!?;:]\\s*", 0, u""))
{
    // Every rule below needs its literal words somewhere in the text, so a rule whose words are
    // missing cannot match and is skipped without running its pattern.
    for (auto it = LanguageTables::spokenToWrittenRules().begin(); it != LanguageTables::spokenToWrittenRules().end();
         ++it) {
        QList<Rule>& rules = m_spokenRules[it.key()];
        for (const auto& rule : it.value()) {
            const QString words = rule.pattern.mid(2, rule.pattern.size() - 4); // inside "\\b...\\b"
            rules.append(makeRule(toIcu(rule.pattern), caseInsensitive, toIcu(rule.replacement), toIcu(words)));
        }
    }
    QStringList fillers = LanguageTables::universalHesitations();
    for (const QStringList& list : LanguageTables::fillersByLang())
        fillers += list;
    for (const QString& filler : fillers) {
        if (m_fillerRules.contains(filler))
            continue;
        Rule rule = makeRule(fillerPattern(filler), caseInsensitive, u" ", toIcu(filler));
        rule.wholeWords = true;
        m_fillerRules.insert(filler, rule);
    }
    for (const auto& rule : LanguageTables::emojiPhraseRules())
        m_emojiRules.append(makeRule(toIcu(rule.pattern), caseInsensitive, toIcu(rule.replacement), u"emoji"));
    for (const auto& pair : LanguageTables::nynorskToBokmal()) {
        m_nynorskRules.append(
            {makeRule(wholeWordPattern(pair.nynorsk), caseInsensitive, {}, toIcu(pair.nynorsk)), toIcu(pair.bokmal)});
    }
}

LocalCleanup::~LocalCleanup() = default;

LocalCleanup::Rule LocalCleanup::makeRule(const icu::UnicodeString& source, uint32_t flags,
                                          const icu::UnicodeString& replacement,
                                          const icu::UnicodeString& literal) const
{
    Rule rule{source, flags, replacement, icu::UnicodeString(literal).foldCase(), nullptr};
    // Compiled when first needed: most rules never match a given dictation, and their words' absence
    // skips them before any pattern runs, so many are never compiled at all.
    if (m_patterns == Patterns::compiledOnce)
        rule.compiled = std::make_shared<Compiled>();
    return rule;
}

// Null when the pattern does not compile: its step is then skipped.
std::unique_ptr<icu::RegexMatcher> LocalCleanup::matcher(const Rule& rule, const icu::UnicodeString& text) const
{
    UErrorCode status = U_ZERO_ERROR;
    if (!rule.compiled) {
        auto made = std::make_unique<icu::RegexMatcher>(rule.source, text, rule.flags, status);
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }
    std::call_once(rule.compiled->once, [&rule] {
        UParseError where{};
        UErrorCode compiling = U_ZERO_ERROR;
        rule.compiled->pattern.reset(icu::RegexPattern::compile(rule.source, rule.flags, where, compiling));
        if (U_FAILURE(compiling))
            rule.compiled->pattern.reset();
    });
    if (!rule.compiled->pattern)
        return nullptr;
    std::unique_ptr<icu::RegexMatcher> made(rule.compiled->pattern->matcher(text, status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
}

// A case-insensitive match of the rule's literal words is the same text once both are case-folded,
// so a match can only begin where the folded words stand in the folded text. Filler rules ask more:
// their words stand between white space (or the ends), with at most one comma or full stop behind.
// Returns those places in the text, ascending; nullopt when the rule has no literal words to look for.
std::optional<QList<int32_t>> LocalCleanup::candidateStarts(const Rule& rule, Text& text) const
{
    if (m_patterns == Patterns::compiledPerCall || rule.literal.isEmpty())
        return std::nullopt;
    QList<int32_t> starts;
    if (!text.mayContain(rule.literal))
        return starts;
    const std::u16string_view folded = text.folded();
    const std::u16string_view needle(rule.literal.getBuffer(), size_t(rule.literal.length()));
    for (size_t at = folded.find(needle); at != std::u16string_view::npos; at = folded.find(needle, at + 1)) {
        const int32_t start = text.origin(at);
        if (start < 0)
            continue;
        if (rule.wholeWords) {
            size_t end = at + needle.size();
            if (at > 0 && !isWhiteSpaceBefore(folded, at))
                continue;
            if (end < folded.size() && (folded[end] == u',' || folded[end] == u'.'))
                ++end;
            if (end < folded.size() && !isWhiteSpaceAt(folded, end))
                continue;
        }
        starts.append(start);
    }
    return starts;
}

// Calls `visit` with the matcher at each match, left to right and not overlapping, as a find loop
// would. With `starts` known, only those places are tried.
void LocalCleanup::forEachMatch(const Rule& rule, const icu::UnicodeString& text,
                                const std::optional<QList<int32_t>>& starts,
                                const std::function<void(icu::RegexMatcher&)>& visit) const
{
    if (starts && starts->isEmpty())
        return;
    auto found = matcher(rule, text);
    if (!found)
        return;
    UErrorCode status = U_ZERO_ERROR;
    if (!starts) {
        while (found->find())
            visit(*found);
        return;
    }
    int32_t end = 0;
    for (int32_t start : *starts) {
        if (start < end || !found->lookingAt(start, status) || U_FAILURE(status))
            continue;
        visit(*found);
        end = found->end(status);
    }
}

void LocalCleanup::apply(const Rule& rule, Text& text, const std::optional<QList<int32_t>>& starts) const
{
    const icu::UnicodeString& value = text.value();
    icu::UnicodeString out;
    int32_t copied = 0;
    bool replaced = false;
    forEachMatch(rule, value, starts, [&](icu::RegexMatcher& match) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t start = match.start(status);
        out.append(value, copied, start - copied);
        appendReplacement(out, rule.replacement, match);
        copied = match.end(status);
        replaced = true;
    });
    if (!replaced)
        return;
    out.append(value, copied, value.length() - copied);
    text.set(std::move(out));
}

void LocalCleanup::apply(const Rule& rule, Text& text) const
{
    apply(rule, text, candidateStarts(rule, text));
}

// A stammer is a word of one to three characters, white space and the same word again: it begins
// one to three characters before a run of white space whose next character folds like its first.
void LocalCleanup::applyStammer(Text& text) const
{
    if (m_patterns == Patterns::compiledPerCall) {
        apply(m_stammer, text);
        return;
    }
    const std::u16string_view value(text.value().getBuffer(), size_t(text.value().length()));
    QList<int32_t> starts;
    for (size_t i = 0; i < value.size();) {
        if (!isWhiteSpaceAt(value, i)) {
            U16_FWD_1(value.data(), i, value.size());
            continue;
        }
        const size_t runStart = i;
        while (i < value.size() && isWhiteSpaceAt(value, i))
            U16_FWD_1(value.data(), i, value.size());
        if (i == value.size())
            break;
        UChar32 next;
        U16_GET(value.data(), 0, i, value.size(), next);
        const char16_t nextFolded = firstFoldedUnit(next);
        size_t start = runStart;
        for (int k = 0; k < 3 && start > 0; ++k) {
            U16_BACK_1(value.data(), 0, start);
            UChar32 c;
            U16_GET(value.data(), 0, start, value.size(), c);
            if (firstFoldedUnit(c) == nextFolded)
                starts.append(int32_t(start));
        }
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    apply(m_stammer, text, starts);
}

// A run of white space directly before a punctuation mark goes.
void LocalCleanup::removeSpaceBeforeMarks(Text& text) const
{
    if (m_patterns == Patterns::compiledPerCall) {
        apply(m_spaceBeforeMark, text);
        return;
    }
    const std::u16string_view value(text.value().getBuffer(), size_t(text.value().length()));
    std::u16string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size();) {
        if (!isWhiteSpaceAt(value, i)) {
            out.push_back(value[i++]);
            continue;
        }
        const size_t runStart = i;
        while (i < value.size() && isWhiteSpaceAt(value, i))
            U16_FWD_1(value.data(), i, value.size());
        if (i == value.size() || !isSpacingMark(value[i]))
            out.append(value.substr(runStart, i - runStart));
    }
    if (out.size() != value.size())
        text.set(icu::UnicodeString(out.data(), int32_t(out.size())));
}

QString LocalCleanup::preClean(const QString& input) const
{
    Text text(toIcu(input));
    apply(m_idLikeTo, text);
    apply(m_wantToGo, text);
    applyStammer(text);

    const icu::UnicodeString comparable = lowerCased(trimmed(text.value()));
    for (const QString& phrase : LanguageTables::knownHallucinationPhrases()) {
        if (comparable == lowerCased(toIcu(phrase))) {
            text.set({});
            break;
        }
    }
    return fromIcu(upperFirstIfLower(trimmed(text.value())));
}

QString LocalCleanup::cleanUp(const QString& input, const QStringList& languages,
                              const std::optional<QString>& detectedLanguage) const
{
    Text text(toIcu(input));
    if (isBlank(text.value()))
        return input;

    for (const QString& code : languages) {
        for (const Rule& rule : m_spokenRules.value(code))
            apply(rule, text);
    }

    const std::optional<QString> detected = lowered(detectedLanguage);
    for (const QString& filler : fillersFor(languages, detected))
        apply(m_fillerRules.value(filler), text);
    applyStammer(text);
    for (const Rule& rule : m_emojiRules)
        apply(rule, text);
    if (detected && LanguageTables::norwegianOrSwedishCodes().contains(*detected) && hasNorwegianMarks(text.value()))
        fixNorwegian(text);

    collapseWhiteSpace(text);
    removeSpaceBeforeMarks(text);
    spaceAfterPunctuation(text);
    text.set(capitalizeSentences(text.value()));
    if (languages.contains(QLatin1String("en")) && englishOnlyRulesApply(languages, detected))
        apply(m_englishI, text);
    text.set(upperFirstIfLower(trimmed(text.value())));
    collapseWhiteSpace(text);
    apply(m_leadingMark, text);
    return fromIcu(trimmed(text.value()));
}

bool LocalCleanup::looksNorwegian(const QString& text) const
{
    return hasNorwegianMarks(toIcu(text));
}

bool LocalCleanup::hasNorwegianMarks(const icu::UnicodeString& text) const
{
    const icu::UnicodeString lower = lowerCased(text);
    auto found = matcher(m_norwegianMarks, lower);
    return found && found->find();
}

QString LocalCleanup::applyNorwegianFixes(const QString& text) const
{
    Text fixed(toIcu(text));
    fixNorwegian(fixed);
    return fromIcu(fixed.value());
}

void LocalCleanup::sortFillersLongestFirst(QStringList& fillers)
{
    // Counting characters segments the text; the table's fillers are counted once.
    static const QHash<QString, int32_t> tableLengths = [] {
        QHash<QString, int32_t> lengths;
        for (const QString& filler : LanguageTables::universalHesitations())
            lengths.insert(filler, characterCount(toIcu(filler)));
        for (const QStringList& list : LanguageTables::fillersByLang()) {
            for (const QString& filler : list)
                lengths.insert(filler, characterCount(toIcu(filler)));
        }
        return lengths;
    }();
    QList<std::pair<int32_t, QString>> measured;
    measured.reserve(fillers.size());
    for (const QString& filler : fillers) {
        const auto known = tableLengths.constFind(filler);
        measured.append({known != tableLengths.constEnd() ? *known : characterCount(toIcu(filler)), filler});
    }
    std::stable_sort(measured.begin(), measured.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (qsizetype i = 0; i < fillers.size(); ++i)
        fillers[i] = measured[i].second;
}

QStringList LocalCleanup::fillersFor(const QStringList& languages, const std::optional<QString>& detectedLanguage)
{
    const std::optional<QString> detected = lowered(detectedLanguage);
    const bool dropNorwegian = detected && !LanguageTables::fillerSafeCodes().contains(*detected);
    const bool englishOnly = englishOnlyRulesApply(languages, detected);

    // The list depends only on these three; users switch between a handful of settings.
    static std::mutex mutex;
    static QHash<QString, QStringList> made;
    const QString key
        = languages.join(QLatin1Char(',')) + QLatin1Char('|') + QChar(u'0' + dropNorwegian) + QChar(u'0' + englishOnly);
    {
        std::lock_guard lock(mutex);
        if (auto found = made.constFind(key); found != made.constEnd())
            return *found;
    }

    QStringList fillers = LanguageTables::universalHesitations();
    for (const QString& code : languages) {
        if (dropNorwegian && LanguageTables::norwegianCodes().contains(code))
            continue;
        for (const QString& filler : LanguageTables::fillersByLang().value(code)) {
            if (code == QLatin1String("en") && filler == QLatin1String("er") && !englishOnly)
                continue;
            fillers.append(filler);
        }
    }
    sortFillersLongestFirst(fillers);
    std::lock_guard lock(mutex);
    if (made.size() >= 64)
        made.clear();
    made.insert(key, fillers);
    return fillers;
}

// A run of white space becomes one space, or the line feeds it holds when it holds any.
// (White space here is exactly what "\\s" matches: the White_Space property.)
void LocalCleanup::collapseWhiteSpace(Text& text) const
{
    if (m_patterns == Patterns::compiledPerCall && !matcher(m_whiteSpace, text.value()))
        return;
    const std::u16string_view value(text.value().getBuffer(), size_t(text.value().length()));
    std::u16string out;
    out.reserve(value.size());
    bool changed = false;
    for (size_t i = 0; i < value.size();) {
        if (!isWhiteSpaceAt(value, i)) {
            out.push_back(value[i++]);
            continue;
        }
        const size_t runStart = i;
        size_t lineFeeds = 0;
        while (i < value.size() && isWhiteSpaceAt(value, i)) {
            lineFeeds += value[i] == u'\n';
            U16_FWD_1(value.data(), i, value.size());
        }
        const size_t before = out.size();
        if (lineFeeds == 0)
            out.push_back(u' ');
        out.append(lineFeeds, u'\n');
        changed = changed || out.compare(before, std::u16string::npos, value.substr(runStart, i - runStart)) != 0;
    }
    if (changed)
        text.set(icu::UnicodeString(out.data(), int32_t(out.size())));
}

// A mark followed by anything but white space or the end gets a space, except inside a number
// ("3.5", "12:30") and between marks of a run ("...", "?!").
void LocalCleanup::spaceAfterPunctuation(Text& text) const
{
    const icu::UnicodeString& value = text.value();
    auto found = matcher(m_markWithoutSpace, value);
    if (!found)
        return;
    icu::UnicodeString out;
    int32_t copied = 0;
    UErrorCode status = U_ZERO_ERROR;
    while (found->find()) {
        const int32_t mark = found->start(status);
        const int32_t next = mark + 1;
        out.append(value, copied, next - copied);
        copied = next;
        const char16_t c = value.charAt(mark);
        const char16_t following = value.charAt(next);
        const bool inNumber = (c == u'.' || c == u',' || c == u':') && mark > 0 && isAsciiDigit(value.charAt(mark - 1))
            && isAsciiDigit(following);
        if (!inNumber && !isSpacingMark(following))
            out.append(u' ');
    }
    out.append(value, copied, value.length() - copied);
    found.reset();
    text.set(std::move(out));
}

void LocalCleanup::fixNorwegian(Text& text) const
{
    if (!LanguageTables::bokmalPrimaryCodes().contains(m_settings.primaryLanguage()))
        return;

    UErrorCode status = U_ZERO_ERROR;
    for (const auto& [rule, bokmal] : m_nynorskRules) {
        QList<std::pair<int32_t, int32_t>> ranges;
        forEachMatch(rule, text.value(), candidateStarts(rule, text), [&](icu::RegexMatcher& match) {
            ranges.append({match.start(status), match.end(status)});
        });
        if (ranges.isEmpty())
            continue;
        icu::UnicodeString value = text.value();
        for (auto range = ranges.crbegin(); range != ranges.crend(); ++range) {
            const icu::UnicodeString matched(value, range->first, range->second - range->first);
            const bool upper = isUppercase(icu::UnicodeString(matched, 0, characterLength(matched, 0)));
            value.replace(range->first, range->second - range->first, upper ? withFirstUpper(bokmal) : bokmal);
        }
        text.set(std::move(value));
    }

    icu::UnicodeString value = text.value();
    if (auto found = matcher(m_clauseStartNo, value)) {
        QList<int32_t> letters;
        while (found->find())
            letters.append(found->start(1, status));
        found.reset();
        for (auto at = letters.crbegin(); at != letters.crend(); ++at)
            value.replace(*at, 2, value.charAt(*at) == u'N' ? u"Nå" : u"nå");
        if (!letters.isEmpty())
            text.set(std::move(value));
    }
}
