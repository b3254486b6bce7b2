#include "engine/HorizontalTrim.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(HorizontalTrim, stripsSpacesAndTabsButKeepsLineBreaks)
{
    const struct
    {
        const char* name;
        const char16_t* text;
        const char16_t* trimmed;
    } cases[] = {
        {"spacesAndTabs", u" \t E-post  skrivar \t", u"E-post  skrivar"},
        {"otherSpaceSeparators", u"\u00A0\u2003\u202F\u3000\u205FHej\u2009", u"Hej"},
        {"lineBreaksStay", u"\n Sammanfatta \n", u"\n Sammanfatta \n"},
        {"onlyLineBreaks", u"\n\r\n", u"\n\r\n"},
        {"innerWhiteSpaceStays", u"\tEn\u00A0to\ttre ", u"En\u00A0to\ttre"},
        {"allHorizontal", u" \t\u00A0 ", u""},
        {"empty", u"", u""},
        // Not space separators: other format and control characters stay.
        {"zeroWidthAndVerticalTabStay", u"\u200B\u000BX\u000C", u"\u200B\u000BX\u000C"},
        {"surrogatePairUntouched", u" \U0001F3AF ", u"\U0001F3AF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(horizontallyTrimmed(QString::fromUtf16(c.text)), QString::fromUtf16(c.trimmed));
    }
}

TEST(HorizontalTrim, whiteSpaceIsTabAndCategoryZs)
{
    for (const char32_t c : {U'\t', U' ', U'\u00A0', U'\u1680', U'\u2000', U'\u200A', U'\u202F', U'\u3000'})
        EXPECT_TRUE(isHorizontalWhiteSpace(c)) << std::hex << uint32_t(c);
    for (const char32_t c : {U'\n', U'\r', U'\u000B', U'\u0085', U'\u2028', U'\u2029', U'\u200B', U'a'})
        EXPECT_FALSE(isHorizontalWhiteSpace(c)) << std::hex << uint32_t(c);
}
