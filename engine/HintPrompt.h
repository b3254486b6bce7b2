#pragma once

#include "engine/TranscriptionOptions.h"

#include <QString>
#include <QStringList>

#include <optional>

class Settings;

// What the speech recogniser is told (the options and the hint prompt of one request), and which of its
// answers merely echo the hint prompt back. Reads the settings on every call; keeps nothing.
class HintPrompt
{
public:
    explicit HintPrompt(const Settings& settings);

    // The primary language, the stored language list and the hint prompt built for its codes.
    TranscriptionOptions makeTranscriptionOptions() const;

    // The user's dictionary words and learned words, comma-separated and sorted, without dictionary
    // words that are built-in vocabulary of a language not in `languages` only. Nullopt when fewer
    // than 3 words remain.
    std::optional<QString> buildHintPrompt(const QStringList& languages) const;

    // Whether `text` is mostly the long words (4 or more characters) of `prompt`; false without a prompt.
    static bool isHallucination(const QString& text, const std::optional<QString>& prompt);

    // A letter (Alphabetic) or an ASCII digit stays; any other code point becomes a space.
    static char32_t scalarOrSpace(char32_t scalar);
    // Pieces between white space and line breaks; empty pieces are left out.
    static QStringList splitOnWhitespace(const QString& text);

private:
    const Settings& m_settings;
};
