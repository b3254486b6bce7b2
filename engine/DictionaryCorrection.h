#pragma once

#include "engine/ContentMemo.h"

#include <QString>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

class Settings;

// Replaces near-misses of the user's dictionary and learned words by their stored spelling. The word
// lists are read from the settings on every call; what is worked out from them is kept only while the
// stored lists stay the same. Thread-safe.
class DictionaryCorrection
{
public:
    explicit DictionaryCorrection(const Settings& settings);
    ~DictionaryCorrection();

    // Every token whose core (the word without its trailing punctuation) has 5 or more characters is
    // replaced by the first candidate at the smallest edit distance from 1 up to its limit (1 below 8
    // characters, else 2). The text is rebuilt from its tokens, so leading white space is dropped.
    QString apply(const QString& text) const;

    // Levenshtein distance between the lower-cased texts, counted in user-perceived characters.
    static int levenshteinDistance(const QString& a, const QString& b);

private:
    class Candidates;

    void fuzzyCorrectToken(const icu::RegexMatcher& match, const Candidates& candidates,
                           icu::UnicodeString& output) const;

    const Settings& m_settings;
    mutable ContentMemo<Candidates> m_candidates;
};
