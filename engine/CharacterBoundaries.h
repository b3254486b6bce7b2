#pragma once

#include <QTextBoundaryFinder>

#include <unicode/unistr.h>

// Where the user-perceived characters (extended grapheme clusters) of one text begin and end, by Qt's
// segmentation. ICU's break iterator would load its rule data and about 1 MB of its code into every
// dictation for the same answer. The units are not copied: they must outlive this and stay unchanged.
class CharacterBoundaries
{
public:
    CharacterBoundaries(const char16_t* units, int32_t length);
    explicit CharacterBoundaries(const icu::UnicodeString& text);

    // The end of the character that starts at `offset`: the next boundary after it, else the length.
    int32_t following(int32_t offset);
    bool isBoundary(int32_t offset);

private:
    QTextBoundaryFinder m_finder;
    int32_t m_length;
};
