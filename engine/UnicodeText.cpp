#include "engine/UnicodeText.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>

namespace UnicodeText {

namespace {

bool isSingleCodePoint(const icu::UnicodeString& character)
{
    return character.length() > 0 && character.moveIndex32(0, 1) == character.length();
}

icu::UnicodeString normalized(const icu::UnicodeString& text, const icu::Normalizer2* (*form)(UErrorCode&))
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = form(status);
    if (U_FAILURE(status))
        return text;
    icu::UnicodeString out = normalizer->normalize(text, status);
    return U_SUCCESS(status) ? out : text;
}

} // namespace

icu::UnicodeString toIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::UnicodeString composed(const icu::UnicodeString& text)
{
    return normalized(text, &icu::Normalizer2::getNFCInstance);
}

icu::UnicodeString decomposed(const icu::UnicodeString& text)
{
    return normalized(text, &icu::Normalizer2::getNFDInstance);
}

icu::UnicodeString upperCased(const icu::UnicodeString& text)
{
    icu::UnicodeString copy(text);
    return copy.toUpper(icu::Locale::getRoot());
}

icu::UnicodeString lowerCased(const icu::UnicodeString& text)
{
    icu::UnicodeString copy(text);
    return copy.toLower(icu::Locale::getRoot());
}

icu::UnicodeString trimmed(const icu::UnicodeString& text)
{
    int32_t start = 0;
    int32_t end = text.length();
    while (start < end && u_isUWhiteSpace(text.char32At(start)))
        start = text.moveIndex32(start, 1);
    while (end > start) {
        const int32_t previous = text.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(text.char32At(previous)))
            break;
        end = previous;
    }
    return icu::UnicodeString(text, start, end - start);
}

bool isBlank(const icu::UnicodeString& text)
{
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        if (!u_isUWhiteSpace(text.char32At(i)))
            return false;
    }
    return true;
}

QString initial(const QString& text)
{
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    return text.left(CharacterBoundaries(units, int32_t(text.size())).following(0)).toUpper();
}

int32_t characterLength(const icu::UnicodeString& text, int32_t start)
{
    // A character starts a segment of its own, so only as much text as it may take is looked at, not
    // the whole of a long text for its first character.
    const int32_t rest = text.length() - start;
    if (rest <= 0)
        return 0;
    const char16_t* units = text.getBuffer() + start;
    for (int32_t window = 16;; window *= 2) {
        int32_t length = std::min(window, rest);
        // A look that ends inside a surrogate pair sees half a code point, and a false boundary before it.
        if (length < rest && U16_IS_LEAD(units[length - 1]))
            ++length;
        const int32_t end = CharacterBoundaries(units, length).following(0);
        if (end < length || length == rest)
            return end;
    }
}

int32_t characterCount(const icu::UnicodeString& text)
{
    int32_t count = 0;
    forEachCharacter(text, [&count](int32_t, int32_t) { ++count; });
    return count;
}

bool isLowercase(const icu::UnicodeString& character)
{
    if (character.isEmpty())
        return false;
    if (isSingleCodePoint(character) && u_hasBinaryProperty(character.char32At(0), UCHAR_LOWERCASE))
        return true;
    return lowerCased(character) == character && upperCased(character) != character;
}

bool isUppercase(const icu::UnicodeString& character)
{
    if (character.isEmpty())
        return false;
    if (isSingleCodePoint(character) && u_hasBinaryProperty(character.char32At(0), UCHAR_UPPERCASE))
        return true;
    return upperCased(character) == character && lowerCased(character) != character;
}

bool isWhiteSpace(const icu::UnicodeString& character)
{
    return !character.isEmpty() && u_isUWhiteSpace(character.char32At(0));
}

int32_t upperCaseCharacterIfLower(icu::UnicodeString& text, int32_t start)
{
    const int32_t length = characterLength(text, start);
    const icu::UnicodeString character(text, start, length);
    if (!isLowercase(character))
        return length;
    const icu::UnicodeString upper = upperCased(character);
    text.replace(start, length, upper);
    return upper.length();
}

} // namespace UnicodeText
