#include "engine/CharacterKeys.h"

#include <unicode/normalizer2.h>
#include <unicode/utf16.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string caselessKey(const icu::UnicodeString& character)
{
    std::u16string key;
    CharacterKeys::appendCaselessKey(character, 0, character.length(), key);
    return key;
}

} // namespace

TEST(CharacterKeys, caselessKeyIsTheSameForEveryCanonicalForm)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    ASSERT_TRUE(U_SUCCESS(status));
    int mismatches = 0;
    for (UChar32 c = 0; c <= 0x10FFFF && mismatches < 10; ++c) {
        if (U_IS_SURROGATE(c))
            continue;
        const icu::UnicodeString character(c);
        const std::u16string key = caselessKey(character);
        for (const icu::Normalizer2* form : {nfd, nfc}) {
            const icu::UnicodeString other = form->normalize(character, status);
            if (caselessKey(other) != key) {
                ADD_FAILURE() << "U+" << std::hex << c;
                ++mismatches;
            }
        }
    }
}
