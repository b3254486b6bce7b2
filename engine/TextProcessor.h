#pragma once

#include "engine/DictionaryCorrection.h"
#include "engine/LocalCleanup.h"
#include "engine/SnippetExpansion.h"

#include <QString>
#include <QStringList>

#include <optional>

class Settings;

// Turns the raw text of one transcription into the text that is pasted.
class TextProcessor
{
public:
    explicit TextProcessor(Settings& settings);
    virtual ~TextProcessor() = default;

    // The enabled language codes: "vumoSelectedLanguages" split at ",", each part trimmed of spaces
    // and tabs; empty parts and the order stay.
    QStringList selectedLanguages() const;

    QString preClean(const QString& text) const { return m_cleanup.preClean(text); }
    virtual QString cleanUp(const QString& text, const QStringList& languages,
                            const std::optional<QString>& detectedLanguage) const
    {
        return m_cleanup.cleanUp(text, languages, detectedLanguage);
    }
    bool looksNorwegian(const QString& text) const { return m_cleanup.looksNorwegian(text); }
    QString applyNorwegianFixes(const QString& text) const { return m_cleanup.applyNorwegianFixes(text); }
    static void sortFillersLongestFirst(QStringList& fillers) { LocalCleanup::sortFillersLongestFirst(fillers); }

    // Near-misses of the dictionary and learned words get their stored spelling (read on every call).
    virtual QString applyDictionary(const QString& text) const { return m_dictionary.apply(text); }
    static int levenshteinDistance(const QString& a, const QString& b)
    {
        return DictionaryCorrection::levenshteinDistance(a, b);
    }
    // Spoken triggers become their snippet texts (read on every call).
    QString expandSnippets(const QString& text) const { return m_snippets.apply(text); }

protected:
    Settings& m_settings;

private:
    LocalCleanup m_cleanup;
    DictionaryCorrection m_dictionary;
    SnippetExpansion m_snippets;
};
