#include "engine/LocalCleanup.h"

#include "engine/LanguageTables.h"
#include "engine/Settings.h"
#include "engine/UnicodeText.h"

#include <unicode/uchar.h>

#include <algorithm>

using namespace UnicodeText;

namespace {

constexpr uint32_t caseInsensitive = UREGEX_CASE_INSENSITIVE;

const char16_t* const stammerPattern = u"\\b(\\w{1,3})\\s+\\1\\b";
const char16_t* const emojiPrefixPattern = u"\\bemoji\\s+";
const char16_t* const norwegianMarksPattern =
    u"[æøåäö]|\\b(ikke|også|bare|hvordan|hvorfor|mellom|jobb|takk|jeg|det|er)\\b";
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

bool isSentenceMark(const icu::UnicodeString& character)
{
    return character == u"." || character == u"!" || character == u"?";
}

bool isSpacingMark(char16_t c)
{
    return c == u'.' || c == u',' || c == u'!' || c == u'?' || c == u';' || c == u':';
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

icu::UnicodeString capitalizeSentences(const icu::UnicodeString& text)
{
    icu::UnicodeString out;
    bool first = true;
    bool afterMark = false;
    forEachCharacter(text, [&](int32_t start, int32_t end) {
        icu::UnicodeString character(text, start, end - start);
        const bool capitalize = first || (afterMark && !isWhiteSpace(character));
        if (capitalize) {
            afterMark = false;
            if (isLowercase(character))
                character = upperCased(character);
        }
        first = false;
        if (isSentenceMark(character))
            afterMark = true;
        out.append(character);
    });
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

std::u16string cacheKey(const icu::UnicodeString& source, uint32_t flags)
{
    std::u16string key(1, char16_t(flags));
    key.append(source.getBuffer(), size_t(source.length()));
    return key;
}

} // namespace

// A compiled pattern, borrowed from the cache or owned for one use.
class LocalCleanup::Pattern
{
public:
    explicit Pattern(const icu::RegexPattern* borrowed)
        : m_pattern(borrowed)
    {
    }
    explicit Pattern(std::unique_ptr<icu::RegexPattern> owned)
        : m_owned(std::move(owned))
        , m_pattern(m_owned.get())
    {
    }
    // Null when the pattern did not compile; the caller then skips its step.
    std::unique_ptr<icu::RegexMatcher> matcher(const icu::UnicodeString& text) const
    {
        if (!m_pattern)
            return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> made(m_pattern->matcher(text, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }

private:
    std::unique_ptr<icu::RegexPattern> m_owned;
    const icu::RegexPattern* m_pattern;
};

LocalCleanup::LocalCleanup(const Settings& settings, Patterns patterns)
    : m_settings(settings)
    , m_patterns(patterns)
{
    if (m_patterns == Patterns::compiledOnce)
        precompile();
}

LocalCleanup::~LocalCleanup() = default;

void LocalCleanup::precompile()
{
    auto add = [this](const icu::UnicodeString& source, uint32_t flags) {
        UParseError where{};
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(source, flags, where, status));
        m_compiled.emplace(cacheKey(source, flags), U_SUCCESS(status) ? std::move(compiled) : nullptr);
    };
    add(u"I'd to ", UREGEX_LITERAL | caseInsensitive);
    add(u"I want go ", UREGEX_LITERAL | caseInsensitive);
    add(stammerPattern, caseInsensitive);
    add(emojiPrefixPattern, caseInsensitive);
    add(norwegianMarksPattern, 0);
    add(clauseStartNoPattern, UREGEX_MULTILINE);
    add(u"\\s+", 0);
    add(u"\\s+([.,!?;:])", 0);
    add(u"([.,!?;:])(?!\\s|$)", 0);
    add(u"\\bi\\b", 0);
    add(u"^\\s*[.,!?;:]\\s*", 0);
    for (const auto& rules : LanguageTables::spokenToWrittenRules()) {
        for (const auto& rule : rules)
            add(toIcu(rule.pattern), caseInsensitive);
    }
    for (const QString& filler : LanguageTables::universalHesitations())
        add(fillerPattern(filler), caseInsensitive);
    for (const auto& fillers : LanguageTables::fillersByLang()) {
        for (const QString& filler : fillers)
            add(fillerPattern(filler), caseInsensitive);
    }
    for (const auto& rule : LanguageTables::emojiPhraseRules())
        add(toIcu(rule.pattern), caseInsensitive);
    for (const auto& pair : LanguageTables::nynorskToBokmal())
        add(wholeWordPattern(pair.nynorsk), caseInsensitive);
}

LocalCleanup::Pattern LocalCleanup::pattern(const icu::UnicodeString& source, uint32_t flags) const
{
    if (auto found = m_compiled.find(cacheKey(source, flags)); found != m_compiled.end())
        return Pattern(found->second.get());
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(source, flags, where, status));
    return Pattern(U_SUCCESS(status) ? std::move(compiled) : nullptr);
}

icu::UnicodeString LocalCleanup::replaceAll(const icu::UnicodeString& text, const icu::UnicodeString& source,
                                            uint32_t flags, const icu::UnicodeString& replacement) const
{
    const Pattern compiled = pattern(source, flags);
    auto matcher = compiled.matcher(text);
    if (!matcher)
        return text;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result = matcher->replaceAll(replacement, status);
    return U_SUCCESS(status) ? result : text;
}

bool LocalCleanup::matches(const icu::UnicodeString& text, const icu::UnicodeString& source, uint32_t flags) const
{
    const Pattern compiled = pattern(source, flags);
    auto matcher = compiled.matcher(text);
    return matcher && matcher->find();
}

QString LocalCleanup::preClean(const QString& input) const
{
    icu::UnicodeString text = toIcu(input);
    text = replaceAll(text, u"I'd to ", UREGEX_LITERAL | caseInsensitive, u"I'd like to ");
    text = replaceAll(text, u"I want go ", UREGEX_LITERAL | caseInsensitive, u"I want to go ");
    text = replaceAll(text, stammerPattern, caseInsensitive, u"$1");

    const icu::UnicodeString comparable = lowerCased(trimmed(text));
    for (const QString& phrase : LanguageTables::knownHallucinationPhrases()) {
        if (comparable == lowerCased(toIcu(phrase))) {
            text.remove();
            break;
        }
    }
    return fromIcu(upperFirstIfLower(trimmed(text)));
}

QString LocalCleanup::cleanUp(const QString& input, const QStringList& languages,
                              const std::optional<QString>& detectedLanguage) const
{
    icu::UnicodeString text = toIcu(input);
    if (isBlank(text))
        return input;

    const auto& spokenRules = LanguageTables::spokenToWrittenRules();
    for (const QString& code : languages) {
        for (const auto& rule : spokenRules.value(code))
            text = replaceAll(text, toIcu(rule.pattern), caseInsensitive, toIcu(rule.replacement));
    }

    const std::optional<QString> detected = lowered(detectedLanguage);
    text = removeFillers(text, fillersFor(languages, detected));
    text = replaceAll(text, stammerPattern, caseInsensitive, u"$1");
    text = replaceEmojiPhrases(text);
    if (detected && LanguageTables::norwegianOrSwedishCodes().contains(*detected) && hasNorwegianMarks(text))
        text = fixNorwegian(text);

    text = collapseWhiteSpace(text);
    text = replaceAll(text, u"\\s+([.,!?;:])", 0, u"$1");
    text = spaceAfterPunctuation(text);
    text = capitalizeSentences(text);
    if (languages.contains(QLatin1String("en")) && englishOnlyRulesApply(languages, detected))
        text = replaceAll(text, u"\\bi\\b", 0, u"I");
    text = upperFirstIfLower(trimmed(text));
    text = collapseWhiteSpace(text);
    text = replaceAll(text, u"^\\s*[.,!?;:]\\s*", 0, u"");
    return fromIcu(trimmed(text));
}

bool LocalCleanup::looksNorwegian(const QString& text) const
{
    return hasNorwegianMarks(toIcu(text));
}

bool LocalCleanup::hasNorwegianMarks(const icu::UnicodeString& text) const
{
    return matches(lowerCased(text), norwegianMarksPattern, 0);
}

QString LocalCleanup::applyNorwegianFixes(const QString& text) const
{
    return fromIcu(fixNorwegian(toIcu(text)));
}

void LocalCleanup::sortFillersLongestFirst(QStringList& fillers)
{
    QList<std::pair<int32_t, QString>> measured;
    measured.reserve(fillers.size());
    for (const QString& filler : fillers)
        measured.append({characterCount(toIcu(filler)), filler});
    std::stable_sort(measured.begin(), measured.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (qsizetype i = 0; i < fillers.size(); ++i)
        fillers[i] = measured[i].second;
}

QStringList LocalCleanup::fillersFor(const QStringList& languages, const std::optional<QString>& detectedLanguage)
{
    const std::optional<QString> detected = lowered(detectedLanguage);
    const bool dropNorwegian = detected && !LanguageTables::fillerSafeCodes().contains(*detected);
    const bool englishOnly = englishOnlyRulesApply(languages, detected);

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
    return fillers;
}

icu::UnicodeString LocalCleanup::removeFillers(icu::UnicodeString text, const QStringList& fillers) const
{
    for (const QString& filler : fillers)
        text = replaceAll(text, fillerPattern(filler), caseInsensitive, u" ");
    return text;
}

icu::UnicodeString LocalCleanup::replaceEmojiPhrases(icu::UnicodeString text) const
{
    // Every rule starts with the same prefix; without it none can match, so the cache skips them all.
    if (m_patterns == Patterns::compiledOnce && !matches(text, emojiPrefixPattern, caseInsensitive))
        return text;
    for (const auto& rule : LanguageTables::emojiPhraseRules())
        text = replaceAll(text, toIcu(rule.pattern), caseInsensitive, toIcu(rule.replacement));
    return text;
}

// A run of white space becomes one space, or the line feeds it holds when it holds any.
icu::UnicodeString LocalCleanup::collapseWhiteSpace(const icu::UnicodeString& text) const
{
    const Pattern compiled = pattern(u"\\s+", 0);
    auto matcher = compiled.matcher(text);
    if (!matcher)
        return text;
    icu::UnicodeString out;
    int32_t copied = 0;
    UErrorCode status = U_ZERO_ERROR;
    while (matcher->find()) {
        const int32_t start = matcher->start(status);
        const int32_t end = matcher->end(status);
        out.append(text, copied, start - copied);
        int32_t lineFeeds = 0;
        for (int32_t i = start; i < end; ++i)
            lineFeeds += text.charAt(i) == u'\n';
        if (lineFeeds == 0)
            out.append(u' ');
        for (int32_t i = 0; i < lineFeeds; ++i)
            out.append(u'\n');
        copied = end;
    }
    out.append(text, copied, text.length() - copied);
    return out;
}

// A mark followed by anything but white space or the end gets a space, except inside a number
// ("3.5", "12:30") and between marks of a run ("...", "?!").
icu::UnicodeString LocalCleanup::spaceAfterPunctuation(const icu::UnicodeString& text) const
{
    const Pattern compiled = pattern(u"([.,!?;:])(?!\\s|$)", 0);
    auto matcher = compiled.matcher(text);
    if (!matcher)
        return text;
    icu::UnicodeString out;
    int32_t copied = 0;
    UErrorCode status = U_ZERO_ERROR;
    while (matcher->find()) {
        const int32_t mark = matcher->start(status);
        const int32_t next = mark + 1;
        out.append(text, copied, next - copied);
        copied = next;
        const char16_t c = text.charAt(mark);
        const char16_t following = text.charAt(next);
        const bool inNumber = (c == u'.' || c == u',' || c == u':') && mark > 0 &&
                              isAsciiDigit(text.charAt(mark - 1)) && isAsciiDigit(following);
        if (!inNumber && !isSpacingMark(following))
            out.append(u' ');
    }
    out.append(text, copied, text.length() - copied);
    return out;
}

icu::UnicodeString LocalCleanup::fixNorwegian(icu::UnicodeString text) const
{
    if (!LanguageTables::bokmalPrimaryCodes().contains(m_settings.primaryLanguage()))
        return text;

    UErrorCode status = U_ZERO_ERROR;
    for (const auto& pair : LanguageTables::nynorskToBokmal()) {
        const Pattern compiled = pattern(wholeWordPattern(pair.nynorsk), caseInsensitive);
        auto matcher = compiled.matcher(text);
        if (!matcher)
            continue;
        QList<std::pair<int32_t, int32_t>> ranges;
        while (matcher->find())
            ranges.append({matcher->start(status), matcher->end(status)});
        matcher.reset(); // it reads `text`, which changes below
        const icu::UnicodeString bokmal = toIcu(pair.bokmal);
        for (auto range = ranges.crbegin(); range != ranges.crend(); ++range) {
            const icu::UnicodeString matched(text, range->first, range->second - range->first);
            const bool upper = isUppercase(icu::UnicodeString(matched, 0, characterLength(matched, 0)));
            text.replace(range->first, range->second - range->first, upper ? withFirstUpper(bokmal) : bokmal);
        }
    }

    const Pattern compiled = pattern(clauseStartNoPattern, UREGEX_MULTILINE);
    if (auto matcher = compiled.matcher(text)) {
        QList<int32_t> letters;
        while (matcher->find())
            letters.append(matcher->start(1, status));
        matcher.reset();
        for (auto at = letters.crbegin(); at != letters.crend(); ++at)
            text.replace(*at, 2, text.charAt(*at) == u'N' ? u"Nå" : u"nå");
    }
    return text;
}
