#pragma once

#include "engine/CharacterBoundaries.h"

#include <QString>

#include <unicode/unistr.h>

// Text helpers on user-perceived characters (extended grapheme clusters, as CharacterBoundaries finds
// them), with ICU's root-locale case mappings: one character may upper-case to several ("ß" becomes "SS").
namespace UnicodeText {

icu::UnicodeString toIcu(const QString& text);
QString fromIcu(const icu::UnicodeString& text);

icu::UnicodeString upperCased(const icu::UnicodeString& text);
icu::UnicodeString lowerCased(const icu::UnicodeString& text);

// NFC and NFD of the text; the text as it is when ICU cannot normalise it.
icu::UnicodeString composed(const icu::UnicodeString& text);
icu::UnicodeString decomposed(const icu::UnicodeString& text);

// Both ends stripped of White_Space code points (line breaks included).
icu::UnicodeString trimmed(const icu::UnicodeString& text);
bool isBlank(const icu::UnicodeString& text);

// The first character of `text`, upper-cased: the letter of an avatar or a badge. By Qt's tables
// alone: the interface shows one on every dictation, and ICU's case mapping would bring its locale
// machinery in for it.
QString initial(const QString& text);

// Length in code units of the character that starts at `start`.
int32_t characterLength(const icu::UnicodeString& text, int32_t start);

// Calls `visit(start, end)` for each character in order.
template <class Visit> void forEachCharacter(const icu::UnicodeString& text, Visit visit)
{
    CharacterBoundaries characters(text);
    for (int32_t start = 0; start < text.length();) {
        const int32_t end = characters.following(start);
        visit(start, end);
        start = end;
    }
}
// Number of user-perceived characters.
int32_t characterCount(const icu::UnicodeString& text);

// A character is lower-case when it has the Lowercase property, or when it is unchanged by lower-casing
// but changed by upper-casing (so a decomposed "é" counts).
bool isLowercase(const icu::UnicodeString& character);
bool isUppercase(const icu::UnicodeString& character);
bool isWhiteSpace(const icu::UnicodeString& character); // its first code point is White_Space

// Upper-cases the character at `start` when it is lower-case; returns the length it then has.
int32_t upperCaseCharacterIfLower(icu::UnicodeString& text, int32_t start);

} // namespace UnicodeText
