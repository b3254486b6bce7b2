#pragma once

#include <QString>
#include <QStringList>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <optional>
#include <unordered_map>

class Settings;

// The local clean-up of a raw transcript: spoken punctuation, fillers, stammers, emoji phrases,
// Nynorsk fixes, spacing and capitals. Thread-safe: the compiled patterns are read-only after
// construction and every call makes its own matchers.
class LocalCleanup
{
public:
    // `compiledOnce` compiles every table pattern at construction; `compiledPerCall` compiles each
    // pattern where it is used, as a reference for measuring what the cache saves. Results are the same.
    enum class Patterns { compiledOnce, compiledPerCall };

    explicit LocalCleanup(const Settings& settings, Patterns patterns = Patterns::compiledOnce);
    ~LocalCleanup();

    QString preClean(const QString& text) const;
    QString cleanUp(const QString& text, const QStringList& languages,
                    const std::optional<QString>& detectedLanguage) const;
    bool looksNorwegian(const QString& text) const;
    QString applyNorwegianFixes(const QString& text) const;

    static void sortFillersLongestFirst(QStringList& fillers);
    // The fillers removed for these languages, in removal order.
    static QStringList fillersFor(const QStringList& languages, const std::optional<QString>& detectedLanguage);

private:
    class Pattern;

    Pattern pattern(const icu::UnicodeString& source, uint32_t flags) const;
    icu::UnicodeString replaceAll(const icu::UnicodeString& text, const icu::UnicodeString& source, uint32_t flags,
                                  const icu::UnicodeString& replacement) const;
    bool matches(const icu::UnicodeString& text, const icu::UnicodeString& source, uint32_t flags) const;

    icu::UnicodeString removeFillers(icu::UnicodeString text, const QStringList& fillers) const;
    icu::UnicodeString replaceEmojiPhrases(icu::UnicodeString text) const;
    icu::UnicodeString collapseWhiteSpace(const icu::UnicodeString& text) const;
    icu::UnicodeString spaceAfterPunctuation(const icu::UnicodeString& text) const;
    icu::UnicodeString fixNorwegian(icu::UnicodeString text) const;
    bool hasNorwegianMarks(const icu::UnicodeString& text) const;

    void precompile();

    const Settings& m_settings;
    const Patterns m_patterns;
    // Keyed by flags and source; filled once by the constructor, read-only afterwards.
    std::unordered_map<std::u16string, std::unique_ptr<icu::RegexPattern>> m_compiled;
};
