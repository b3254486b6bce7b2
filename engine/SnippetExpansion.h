#pragma once

#include "engine/ContentMemo.h"

#include <QString>

class Settings;

// Replaces spoken trigger phrases by the user's snippet texts. The snippets are read from the settings
// on every call; what is worked out from them is kept only while the stored list stays the same.
// Thread-safe.
class SnippetExpansion
{
public:
    // No snippet may make the text longer than the larger of these (in UTF-16 units), so that a chain of
    // snippets cannot grow a text without bound.
    static constexpr qsizetype minimumLengthCap = 64 * 1024;
    static constexpr qsizetype inputLengthFactor = 16;

    explicit SnippetExpansion(const Settings& settings);

    // Snippet after snippet in stored order, each on the text the earlier ones produced: every occurrence
    // of the trigger, ignoring case and compared by user-perceived characters, is replaced left to right.
    // An end of the trigger that is a letter or digit matches only where the text has no letter or digit
    // next to it. The expansion is inserted as stored, except that "$0" stands for the matched text.
    // Snippets with an empty trigger are skipped, and so is, with a log line, a snippet whose replacements
    // would make the text longer than the cap above, the larger of minimumLengthCap and inputLengthFactor
    // times the length of `text`.
    QString apply(const QString& text) const;

private:
    class Snippets;

    const Settings& m_settings;
    mutable ContentMemo<Snippets> m_snippets;
};
