#pragma once

#include <unicode/unistr.h>

#include <string>
#include <vector>

// Comparison keys of user-perceived characters (extended grapheme clusters), shared by the dictionary
// correction and the snippet expansion. Keys are NFC, so a decomposed "å" equals a composed one.
namespace CharacterKeys {

// The offsets in [start, end) where a character begins, followed by `end`. Pure ASCII runs skip ICU.
std::vector<int32_t> boundaries(const icu::UnicodeString& text, int32_t start, int32_t end);

// Whether the character that begins at `offset` is a letter or a digit (judged by its first code point).
bool isLetterOrDigit(const icu::UnicodeString& text, int32_t offset);

// One character: NFC of its text.
icu::UnicodeString canonicalKey(const icu::UnicodeString& character);
// Appends the key of the character [start, end) of `text` for matching that ignores case: NFC of the
// full case folding of its NFD, so canonically equivalent characters have one key.
void appendCaselessKey(const icu::UnicodeString& text, int32_t start, int32_t end, std::u16string& key);

// Whether a code point always stands alone as a character: a break lies on both sides of it whatever its
// neighbours are, unless a neighbour is a mark or joiner that attaches to it.
bool isStandalone(UChar32 c);

bool isAscii(const icu::UnicodeString& text, int32_t start, int32_t end);

} // namespace CharacterKeys
