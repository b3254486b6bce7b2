#include "engine/SnippetExpansion.h"

#include "engine/Settings.h"
#include "platform/Defaults.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSettings.h"
#include "tests/support/TextForms.h"

#include <gtest/gtest.h>

namespace {

class Expansion : public testing::Test, protected TestSettings
{
protected:
    Expansion()
        : expansion(settings)
    { }

    SnippetExpansion expansion;
};

struct ExpansionCase
{
    const char* name;
    QList<SnippetEntry> snippets;
    QString input;
    QString expected;
};

const SnippetEntry brb{"", "brb", "be right back"};
const SnippetEntry sig{"", "sig", "Best regards"};

} // namespace

TEST_F(Expansion, replacesTriggersInOrder)
{
    const ExpansionCase cases[] = {
        {"caseIgnored", {brb}, "BRB see you", "be right back see you"},
        {"everyOccurrence", {brb}, "brb, brb. Brb", "be right back, be right back. be right back"},
        {"laterSnippetSeesEarlierExpansion", {sig, {"", "regards", "cheers"}}, "sig", "Best cheers"},
        {"dollarZeroIsTheMatchedText", {{"", "price", "costs $0"}}, "Price?", "costs Price?"},
        {"metacharactersAreLiteral", {{"", "a.b", "x"}}, "a.b axb", "x axb"},
        {"phrase", {{"", "best regards", "BR"}}, "Best Regards, Ola", "BR, Ola"},
        {"lineFeedsInserted", {{"", "nl", "a\nb"}}, "x nl y", "x a\nb y"},
        {"noMatchKeepsTheText", {brb}, "see you", "see you"},
    };
    for (const ExpansionCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setSnippets(c.snippets);
        EXPECT_EQ(expansion.apply(c.input), c.expected);
    }
}

TEST_F(Expansion, wordLikeEndsMatchOnlyWholeWords)
{
    const ExpansionCase cases[] = {
        {"notInsideAWord", {sig}, "design", "design"},
        {"notAtTheStartOfAWord", {brb}, "brbx", "brbx"},
        {"notAtTheEndOfAWord", {brb}, "xbrb", "xbrb"},
        {"punctuationIsABoundary", {sig}, "(sig.)", "(Best regards.)"},
        {"digitsCount", {{"", "v2", "version two"}}, "v2 v22 av2", "version two v22 av2"},
        {"nordicLettersCount", {{"", "mvh", "Med vennlig hilsen"}}, "mvhø æmvh mvh", "mvhø æmvh Med vennlig hilsen"},
        {"symbolStartMayFollowALetter", {{"", "#tag", "TAG"}}, "x#tag #tags", "xTAG #tags"},
        {"symbolEndMayPrecedeALetter", {{"", "re:", "Re: "}}, "re:x", "Re: x"},
        {"restartsInsideARejectedMatch", {{"", "a-a", "b"}}, "xa-a-a", "xa-b"},
    };
    for (const ExpansionCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setSnippets(c.snippets);
        EXPECT_EQ(expansion.apply(c.input), c.expected);
    }
}

TEST_F(Expansion, expansionIsInsertedAsTyped)
{
    const ExpansionCase cases[] = {
        {"dollarAmount", {{"", "cost", "costs $50"}}, "cost", "costs $50"},
        {"windowsPath", {{"", "home", R"(C:\Users\Ola)"}}, "home", R"(C:\Users\Ola)"},
        {"backslashBeforeDollarZero", {{"", "path", R"(C:\$0)"}}, "path", R"(C:\path)"},
        {"otherGroupReference", {{"", "g", "$1 $ $$0"}}, "g", "$1 $ $g"},
        {"dollarZeroThenDigit", {{"", "n", "$01"}}, "n", "n1"},
    };
    for (const ExpansionCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setSnippets(c.snippets);
        EXPECT_EQ(expansion.apply(c.input), c.expected);
    }
}

TEST_F(Expansion, comparesUserPerceivedCharacters)
{
    const ExpansionCase cases[] = {
        {"decomposedText",
         {{"", "blåbær", "🫐"}},
         decomposed("Blåbær og blåbærsaft"),
         decomposed("🫐 og blåbærsaft")},
        {"decomposedTrigger", {{"", decomposed("blåbær"), "🫐"}}, "BLÅBÆR", "🫐"},
        {"nordicCaseIgnored", {{"", "ÆØÅ", "abc"}}, "æøå", "abc"},
        {"neverSplitsACharacter",
         {{"", "!", "."}},
         QString::fromUtf16(u"a!\u0301 b!"),
         QString::fromUtf16(u"a!\u0301 b.")},
        {"combiningMarkAfterTrigger",
         {{"", "e", "x"}},
         QString::fromUtf16(u"e\u0301 e"),
         QString::fromUtf16(u"e\u0301 x")},
        {"emojiTrigger", {{"", "👍", "thumbs up"}}, "ok👍", "okthumbs up"},
        {"emojiWithSkinToneIsAnotherCharacter", {{"", "👍", "thumbs up"}}, "👍🏽", "👍🏽"},
        {"untouchedTextKeepsItsForm", {brb}, decomposed("brb på"), decomposed("be right back på")},
    };
    for (const ExpansionCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setSnippets(c.snippets);
        EXPECT_EQ(expansion.apply(c.input), c.expected);
    }
}

TEST_F(Expansion, readsTheListOnEveryCall)
{
    EXPECT_EQ(expansion.apply("brb"), "brb");
    settings.setSnippets({brb});
    EXPECT_EQ(expansion.apply("brb"), "be right back");
    settings.setSnippets({{"", "brb", "bye"}});
    EXPECT_EQ(expansion.apply("brb"), "bye");
    standard.remove(Settings::snippetsKey);
    EXPECT_EQ(expansion.apply("brb"), "brb");
}

TEST_F(Expansion, emptyTriggerIsSkipped)
{
    settings.setSnippets({{"", "", "X"}, brb});
    EXPECT_EQ(expansion.apply("brb now"), "be right back now");
}

TEST_F(Expansion, unreadableListGivesNoExpansion)
{
    const char* const unreadable[] = {R"([{"trigger":"brb","expansion":"be right back"},7])", "[{", "{}"};
    for (const char* stored : unreadable) {
        SCOPED_TRACE(stored);
        standard.setString(Settings::snippetsKey, stored);
        EXPECT_EQ(expansion.apply("brb"), "brb");
    }
    standard.setString(Settings::snippetsKey, R"([{"trigger":"sig"},{"expansion":"x","trigger":"brb"}])");
    EXPECT_EQ(expansion.apply("sig brb"), "sig x");
}

TEST_F(Expansion, hugeInputFinishes)
{
    settings.setSnippets({sig, brb, {"", "blåbær", "🫐"}});
    QString text;
    QString expected;
    while (text.size() < 1000000) {
        text += QStringLiteral("design sig brbx blåbær ");
        expected += QStringLiteral("design Best regards brbx 🫐 ");
    }
    EXPECT_EQ(expansion.apply(text), expected);
    const QString oneWord(1000000, u's');
    EXPECT_EQ(expansion.apply(oneWord), oneWord);
}
