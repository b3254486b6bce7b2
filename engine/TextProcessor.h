#pragma once

#include "engine/DictionaryCorrection.h"
#include "engine/LocalCleanup.h"
#include "engine/ServiceRewriter.h"
#include "engine/SnippetExpansion.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class Settings;

// Turns the raw text of one transcription into the text that is pasted.
class TextProcessor
{
public:
    using Completion = std::function<void(const QString&)>;

    // Without a `rewriter` the service steps are skipped, as with an invalid service URL.
    explicit TextProcessor(Settings& settings, std::unique_ptr<ServiceRewriter> rewriter = nullptr);
    virtual ~TextProcessor() = default;

    // Pre-clean, clean-up, the optional Bokmål normalisation and mode rewriting, then dictionary
    // correction and snippet expansion. `completion` runs exactly once: before this returns when no
    // request is made, else after the last reply, on the network's thread.
    virtual void process(const QString& text, const std::optional<QString>& language, Completion completion);

    // The enabled language codes: "vumoSelectedLanguages" split at ",", each part trimmed of spaces
    // and tabs; empty parts and the order stay.
    QStringList selectedLanguages() const;

    QString preClean(const QString& text) const { return cleanup().preClean(text); }
    virtual QString cleanUp(const QString& text, const QStringList& languages,
                            const std::optional<QString>& detectedLanguage) const
    {
        return cleanup().cleanUp(text, languages, detectedLanguage);
    }
    bool looksNorwegian(const QString& text) const { return cleanup().looksNorwegian(text); }
    QString applyNorwegianFixes(const QString& text) const { return cleanup().applyNorwegianFixes(text); }
    static void sortFillersLongestFirst(QStringList& fillers) { LocalCleanup::sortFillersLongestFirst(fillers); }

    // Near-misses of the dictionary and learned words get their stored spelling (read on every call).
    virtual QString applyDictionary(const QString& text) const { return m_dictionary.apply(text); }
    static int levenshteinDistance(const QString& a, const QString& b)
    {
        return DictionaryCorrection::levenshteinDistance(a, b);
    }
    // Spoken triggers become their snippet texts (read on every call).
    QString expandSnippets(const QString& text) const { return m_snippets.apply(text); }

    QString systemPromptForSelectedMode() const;
    QString vocabularyPrompt() const;
    static QString languageName(const QString& code);
    void normalizeBokmal(const QString& text, const QString& primaryLanguage, Completion next) const;
    void processWithMode(const QString& text, const QString& systemPrompt, Completion next) const;

protected:
    Settings& m_settings;

private:
    void processAfterNormalization(const QString& text, const std::optional<QString>& language,
                                   const QString& primaryLanguage, Completion completion);
    void finishProcessing(const QString& text, const Completion& completion) const;

    // Built at the first text, not at start: its rules fold their words with ICU's case tables.
    const LocalCleanup& cleanup() const;

    std::unique_ptr<ServiceRewriter> m_rewriter;
    mutable std::once_flag m_cleanupBuilt;
    mutable std::optional<LocalCleanup> m_cleanup;
    DictionaryCorrection m_dictionary;
    SnippetExpansion m_snippets;
};
