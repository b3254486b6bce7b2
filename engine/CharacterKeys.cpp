#include "engine/CharacterKeys.h"

#include "engine/CharacterBoundaries.h"
#include "engine/UnicodeText.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace CharacterKeys {

bool isAscii(const icu::UnicodeString& text, int32_t start, int32_t end)
{
    for (int32_t i = start; i < end; ++i) {
        if (text.charAt(i) >= 0x80)
            return false;
    }
    return true;
}

bool isStandalone(UChar32 c)
{
    return u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_OTHER;
}

std::vector<int32_t> boundaries(const icu::UnicodeString& text, int32_t start, int32_t end)
{
    std::vector<int32_t> out;
    out.reserve(size_t(end - start) + 1);
    // Where every code point is plain (no marks, joiners, Hangul jamo, regional indicators, prepended
    // signs) each one is a character, and only CR LF stays together; ICU is needed for the rest.
    bool plain = true;
    for (int32_t i = start; i < end && plain;) {
        const UChar32 c = text.char32At(i);
        const auto kind = UGraphemeClusterBreak(u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK));
        plain = kind == U_GCB_OTHER || kind == U_GCB_CR || kind == U_GCB_LF || kind == U_GCB_CONTROL;
        if (plain && i > start && c == u'\n' && text.charAt(i - 1) == u'\r') {
            i += 1;
            continue;
        }
        if (plain)
            out.push_back(i);
        i += U16_LENGTH(c);
    }
    if (plain) {
        out.push_back(end);
        return out;
    }
    out.clear();
    // The part is segmented on its own, from the text's buffer: its start is a boundary.
    CharacterBoundaries characters(text.getBuffer() + start, end - start);
    for (int32_t at = 0; at < end - start; at = characters.following(at))
        out.push_back(start + at);
    out.push_back(end);
    return out;
}

bool isLetterOrDigit(const icu::UnicodeString& text, int32_t offset)
{
    const UChar32 c = text.char32At(offset);
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

icu::UnicodeString canonicalKey(const icu::UnicodeString& character)
{
    return UnicodeText::composed(character);
}

void appendCaselessKey(const icu::UnicodeString& text, int32_t start, int32_t end, std::u16string& key)
{
    const char16_t c = text.charAt(start);
    if (end - start == 1 && c < 0x80) {
        key.push_back(c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c);
        return;
    }
    // A single code point whose folding is already NFC needs no string work (most letters).
    if (end - start <= 2 && text.moveIndex32(start, 1) == end) {
        char16_t folded[8];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length
            = u_strFoldCase(folded, 8, text.getBuffer() + start, end - start, U_FOLD_CASE_DEFAULT, &status);
        bool ready = U_SUCCESS(status) && length <= 8;
        for (int32_t i = 0; ready && i < length;) {
            UChar32 f;
            U16_NEXT(folded, i, length, f);
            ready = u_getIntPropertyValue(f, UCHAR_NFC_QUICK_CHECK) == UNORM_YES && u_getCombiningClass(f) == 0;
        }
        if (ready) {
            key.append(folded, size_t(length));
            return;
        }
    }
    // Folded after decomposing: folding can turn a mark into a letter (U+0345 into iota), and then only
    // the canonical order of the marks gives equivalent texts the same key.
    icu::UnicodeString folded = UnicodeText::decomposed(icu::UnicodeString(text, start, end - start));
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    const icu::UnicodeString keyed = UnicodeText::composed(folded);
    key.append(keyed.getBuffer(), size_t(keyed.length()));
}

} // namespace CharacterKeys
