#include "engine/UnicodeText.h"

#include <gtest/gtest.h>

namespace {

icu::UnicodeString utf8(const char* text)
{
    return icu::UnicodeString::fromUTF8(text);
}

} // namespace

TEST(CharacterBoundaries, aCharacterIsWhatAReaderSeesAsOne)
{
    struct Case
    {
        const char* name;
        icu::UnicodeString text;
        int32_t characters;
        int32_t firstLength; // code units
    };
    icu::UnicodeString longMarks(u'a');
    for (int i = 0; i < 40; ++i)
        longMarks.append(char16_t(0x0301)); // longer than the first look at a character takes
    const Case cases[] = {
        {"ascii", utf8("hei"), 3, 1},
        {"crLfIsOne", utf8("\r\nx"), 2, 2},
        {"decomposedAccent", utf8("e\u0301le"), 3, 2},
        {"emojiWithJoiner", utf8("👩‍💻!"), 2, 5},
        {"twoFlags", utf8("🇳🇴🇸🇪"), 2, 4},
        {"skinTone", utf8("👍🏽"), 1, 4},
        {"hangulJamo", utf8("\u1100\u1161\u11A8"), 1, 3},
        {"manyMarks", longMarks + u'b', 2, 41},
        // 19 units: the first look ends inside the pair of the last boy
        {"familyWithSkinTones", utf8("👨🏻‍👩🏻‍👧🏻‍👦🏻x"), 2, 19},
        {"empty", icu::UnicodeString(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnicodeText::characterCount(c.text), c.characters);
        EXPECT_EQ(UnicodeText::characterLength(c.text, 0), c.firstLength);
    }
}

TEST(CharacterBoundaries, eachCharacterIsVisitedInOrderAndBoundariesAreKnownAnywhere)
{
    const icu::UnicodeString text = utf8("å\u0301🇳🇴x");
    std::vector<std::pair<int32_t, int32_t>> seen;
    UnicodeText::forEachCharacter(text, [&](int32_t start, int32_t end) { seen.emplace_back(start, end); });
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {2, 6}, {6, 7}}));
    EXPECT_EQ(UnicodeText::characterLength(text, 2), 4);

    CharacterBoundaries characters(text);
    EXPECT_TRUE(characters.isBoundary(2));
    EXPECT_FALSE(characters.isBoundary(1)); // between the letter and its mark
    EXPECT_FALSE(characters.isBoundary(4)); // between the two halves of the flag
    EXPECT_EQ(characters.following(6), 7);
    EXPECT_EQ(characters.following(7), 7);
}
