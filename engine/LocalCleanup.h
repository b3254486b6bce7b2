#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <functional>
#include <memory>
#include <optional>

class Settings;

// The local clean-up of a raw transcript: spoken punctuation, fillers, stammers, emoji phrases,
// Nynorsk fixes, spacing and capitals. Thread-safe: the compiled patterns are read-only after
// construction and every call makes its own matchers.
class LocalCleanup
{
public:
    // `compiledOnce` compiles every pattern at construction and skips a rule whose literal part is not
    // in the text; `compiledPerCall` compiles each pattern where it is used and tries every rule, as a
    // reference for measuring what that saves. Both give the same results.
    enum class Patterns { compiledOnce, compiledPerCall };

    explicit LocalCleanup(const Settings& settings, Patterns patterns = Patterns::compiledOnce);
    ~LocalCleanup();
    LocalCleanup(const LocalCleanup&) = delete;
    LocalCleanup& operator=(const LocalCleanup&) = delete;

    QString preClean(const QString& text) const;
    QString cleanUp(const QString& text, const QStringList& languages,
                    const std::optional<QString>& detectedLanguage) const;
    bool looksNorwegian(const QString& text) const;
    QString applyNorwegianFixes(const QString& text) const;

    static void sortFillersLongestFirst(QStringList& fillers);
    // The fillers removed for these languages, in removal order.
    static QStringList fillersFor(const QStringList& languages, const std::optional<QString>& detectedLanguage);

private:
    struct Compiled; // a rule's pattern, compiled at the rule's first use
    struct Rule
    {
        icu::UnicodeString source;
        uint32_t flags = 0;
        icu::UnicodeString replacement; // a template: "$1" inserts group 1
        icu::UnicodeString literal; // case-folded text that every match contains; empty when unknown
        std::shared_ptr<Compiled> compiled; // null when compiled per call; shared by the rule's copies
        bool wholeWords = false; // the literal stands between white space or the text's ends
    };
    class Text;

    Rule makeRule(const icu::UnicodeString& source, uint32_t flags, const icu::UnicodeString& replacement = {},
                  const icu::UnicodeString& literal = {}) const;
    std::unique_ptr<icu::RegexMatcher> matcher(const Rule& rule, const icu::UnicodeString& text) const;
    std::optional<QList<int32_t>> candidateStarts(const Rule& rule, Text& text) const;
    void forEachMatch(const Rule& rule, const icu::UnicodeString& text, const std::optional<QList<int32_t>>& starts,
                      const std::function<void(icu::RegexMatcher&)>& visit) const;
    void apply(const Rule& rule, Text& text) const;
    void apply(const Rule& rule, Text& text, const std::optional<QList<int32_t>>& starts) const;
    void applyStammer(Text& text) const;
    void removeSpaceBeforeMarks(Text& text) const;

    void collapseWhiteSpace(Text& text) const;
    void spaceAfterPunctuation(Text& text) const;
    void fixNorwegian(Text& text) const;
    bool hasNorwegianMarks(const icu::UnicodeString& text) const;

    const Settings& m_settings;
    const Patterns m_patterns;
    Rule m_idLikeTo, m_wantToGo, m_stammer, m_norwegianMarks, m_clauseStartNo, m_whiteSpace, m_spaceBeforeMark,
        m_markWithoutSpace, m_englishI, m_leadingMark;
    QHash<QString, QList<Rule>> m_spokenRules;
    QHash<QString, Rule> m_fillerRules;
    QList<Rule> m_emojiRules;
    QList<std::pair<Rule, icu::UnicodeString>> m_nynorskRules; // with the Bokmål word
};
