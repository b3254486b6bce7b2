#include "engine/SnippetExpansion.h"

#include "engine/Log.h"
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

QString codePoints(const QString& text)
{
    QStringList hex;
    for (const char32_t c : text.toUcs4())
        hex.append(QString::number(c, 16));
    return hex.join(u' ');
}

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

TEST_F(Expansion, chainThatWouldGrowPastTheCapStopsThere)
{
    // Snippet k expands to two copies of trigger k + 1: left alone, 30 of them make 2^30 copies.
    QList<SnippetEntry> chain;
    for (int k = 0; k < 30; ++k)
        chain.append({"", QStringLiteral("t%1").arg(k), QStringLiteral("t%1 t%1").arg(k + 1)});
    chain.append({"", "brb", "be right back"});
    settings.setSnippets(chain);
    LogCapture log;
    const QString expanded = expansion.apply("t0 brb");
    EXPECT_LE(expanded.size(), SnippetExpansion::minimumLengthCap);
    EXPECT_TRUE(expanded.startsWith("t13 t13 ")); // doubling once more would pass the cap
    EXPECT_TRUE(expanded.endsWith(" be right back")); // the later ones still apply
    EXPECT_EQ(log.lines(),
              QStringList{"🔧 [TextProcessor] Snippet 't13' not applied: the text would grow past "
                          "65536 characters"});
}

TEST_F(Expansion, capGrowsWithTheInput)
{
    const QString input = QStringList(5000, "x").join(u' '); // 9,999 characters: the cap is 159,984
    struct Case
    {
        int expansionLength;
        bool applied;
    };
    for (const Case c : {Case{16, true}, Case{40, false}}) {
        SCOPED_TRACE(c.expansionLength);
        const QString expanded(c.expansionLength, u'y');
        settings.setSnippets({{"", "x", expanded}});
        EXPECT_EQ(expansion.apply(input), c.applied ? QStringList(5000, expanded).join(u' ') : input);
    }
}

TEST_F(Expansion, canonicallyEquivalentMarkOrdersMatchEachOther)
{
    // Alpha with acute and ypogegrammeni (which folds to a letter, iota): precomposed, and with the two
    // marks in either order.
    const QString forms[] = {QString::fromUtf16(u"\u1FB4"), QString::fromUtf16(u"\u03B1\u0301\u0345"),
                             QString::fromUtf16(u"\u03B1\u0345\u0301"), QString::fromUtf16(u"\u0386\u0345")};
    for (const QString& trigger : forms) {
        for (const QString& text : forms) {
            SCOPED_TRACE(QString(codePoints(trigger) + " in " + codePoints(text)).toStdString());
            settings.setSnippets({{"", trigger, "found"}});
            EXPECT_EQ(expansion.apply("x " + text + " y"), "x found y");
        }
    }
}
