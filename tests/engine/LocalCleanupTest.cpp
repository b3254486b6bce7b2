#include "engine/LocalCleanup.h"

#include "engine/Settings.h"
#include "platform/Defaults.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList defaultLanguages{"no", "sv", "da", "fi", "en"};

class Cleanup : public testing::Test, protected TestSettings
{
protected:
    Cleanup()
        : cleanup(settings)
    { }

    LocalCleanup cleanup;
};

struct CleanupCase
{
    const char* name;
    QStringList languages;
    std::optional<QString> detected;
    QString input;
    QString expected;
};

void expectCleanups(const LocalCleanup& cleanup, std::initializer_list<CleanupCase> cases)
{
    for (const CleanupCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cleanup.cleanUp(c.input, c.languages, c.detected), c.expected);
    }
}

} // namespace

TEST_F(Cleanup, preClean)
{
    struct Case
    {
        const char* name;
        QString input;
        QString expected;
    };
    const Case cases[] = {
        {"phraseFixIgnoresCase", "i'd to go home", "I'd like to go home"},
        {"secondPhraseFix", "so I WANT GO home", "So I want to go home"},
        {"phraseNeedsTheTrailingSpace", "i'd to", "I'd to"},
        {"stammer", "the the report", "The report"},
        {"stammerPronoun", "I I think", "I think"},
        {"stammerAnyCase", "Det det", "Det"},
        {"stammerNeedsWholeWords", "the theory", "The theory"},
        {"phantomWithWhiteSpace", "  \n Thanks for watching. \t", ""},
        {"phantomAnyCase", "TAKK FOR AT DU SÅ PÅ.", ""},
        {"phantomOnlyAsWholeText", "Thanks for watching. Bye", "Thanks for watching. Bye"},
        {"empty", "", ""},
        {"sharpSBecomesTwoCapitals", "ßtraße", "SStraße"},
        {"decomposedFirstLetter", u"e\u0301tait"_s, u"E\u0301tait"_s},
        {"emojiFirstStays", u"\u2764\uFE0F love"_s, u"\u2764\uFE0F love"_s},
        {"capitalStays", "Øl", "Øl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cleanup.preClean(c.input), c.expected);
    }
}

TEST_F(Cleanup, spokenPunctuationAndLineBreaks)
{
    expectCleanups(cleanup,
                   {
                       {"commaAndPeriod", {"en"}, {}, "hello comma world period", "Hello, world."},
                       {"newLine", {"en"}, {}, "first new line second", "First\nsecond"},
                       {"newParagraph", {"en"}, {}, "a new paragraph b", "A\n\nb"},
                       {"etceteraTakesTheSecondRule", {"en"}, {}, "apples etcetera", "Apples etc."},
                       {"semicolonIsNotColon", {"en"}, {}, "one semicolon two", "One; two"},
                       {"swedishEtc", {"sv"}, {}, "äpplen och så vidare", "Äpplen osv."},
                       {"finnishParagraph", {"fi"}, {}, "a uusi kappale b", "A\n\nb"},
                       {"rulesOnlyForEnabledLanguages", {"sv"}, {}, "hello comma world", "Hello comma world"},
                       {"unknownCodeHasNoRules", {"nb"}, {}, "hei komma du", "Hei komma du"},
                       {"emptyCodeMatchesNothing", {""}, {}, "hello comma um", "Hello comma um"},
                   });
}

TEST_F(Cleanup, fillers)
{
    expectCleanups(cleanup,
                   {
                       {"norwegianFillers", {"no"}, {}, "eh jeg tror liksom at det går", "Jeg tror at det går"},
                       {"wholeWordOnly", {"en"}, {}, "so um yes", "So yes"},
                       {"notInsideAWord", {"en"}, {}, "umbrella", "Umbrella"},
                       {"commaBehindGoesWithIt", {"en"}, {}, "uh, right", "Right"},
                       {"universalHesitation", {"sv"}, {}, "hmm okej då", "Okej då"},
                       {"phrase", {"sv"}, {}, "det var så att säga bra", "Det var bra"},
                       {"norwegianKeptForEnglish", {"no", "en"}, "en", "altså this is fine", "Altså this is fine"},
                       {"norwegianRemovedForDanish", {"no", "en"}, "da", "altså this is fine", "This is fine"},
                       {"norwegianRemovedWithoutDetection", {"no", "en"}, {}, "altså this is fine", "This is fine"},
                       {"detectedIsCompareLowerCased", {"no", "en"}, "EN", "altså this is fine", "Altså this is fine"},
                   });
}

// The English filler "er" and the English "i" rule are Nordic words ("det er bra", "i morgen").
TEST_F(Cleanup, englishOnlyRulesSpareNordicWords)
{
    expectCleanups(cleanup,
                   {
                       {"erStaysForNorwegian", defaultLanguages, "no", "det er bra", "Det er bra"},
                       {"erStaysWithoutDetection", defaultLanguages, {}, "det er bra", "Det er bra"},
                       {"erStaysForIcelandicList", {"is", "en"}, {}, "það er gott", "Það er gott"},
                       {"erGoesForEnglish", defaultLanguages, "en", "well er yes", "Well yes"},
                       {"erGoesForEnglishOnlyList", {"en", "fi"}, {}, "well er yes", "Well yes"},
                       {"errStaysAFiller", defaultLanguages, "no", "det err bra", "Det bra"},
                       {"iStaysForNorwegian", defaultLanguages, "no", "vi ses i morgen", "Vi ses i morgen"},
                       {"iStaysWithoutDetection", defaultLanguages, {}, "vi ses i morgen", "Vi ses i morgen"},
                       {"iForEnglish", {"no", "en"}, "en", "i think i can", "I think I can"},
                       {"iForEnglishOnlyList", {"en"}, {}, "i think i can", "I think I can"},
                       {"iNeedsEnglishEnabled", {"sv"}, {}, "i think i can", "I think i can"},
                   });
}

TEST_F(Cleanup, emojiPhrases)
{
    expectCleanups(cleanup,
                   {
                       {"thumbsUp", {"en"}, {}, "emoji thumbs up", u"\U0001F44D"_s},
                       {"caseInsensitive", {"en"}, {}, "Emoji HEART", u"\u2764\uFE0F"_s},
                       {"redHeartBeforeHeart", {"en"}, {}, "emoji red heart", u"\u2764\uFE0F"_s},
                       {"swedishRedHeart", {"sv"}, {}, "emoji rött hjärta", u"\u2764\uFE0F"_s},
                       {"finnishHeart", {"fi"}, {}, "emoji sydän", u"\u2764\uFE0F"_s},
                       {"ok", {"en"}, {}, "Emoji OK", u"\U0001F44C"_s},
                       {"okay", {"en"}, {}, "emoji okay", u"\U0001F44C"_s},
                       {"okeyIsNotOk", {"en"}, {}, "emoji okey", "Emoji okey"},
                       {"wordAlone", {"en"}, {}, "emoji", "Emoji"},
                       {"brain", {"sv"}, {}, "tänk emoji hjärna", u"Tänk \U0001F9E0"_s},
                       {"inASentence", {"en"}, {}, "great job emoji fire see you", u"Great job \U0001F525 see you"_s},
                   });
}

TEST_F(Cleanup, nynorskFixes)
{
    settings.setPrimaryLanguage("no");
    expectCleanups(cleanup,
                   {
                       {"fixed", {"no"}, "no", "eg veit ikkje kva det er", "Jeg veit ikke hva det er"},
                       {"notForEnglish", {"no"}, "en", "eg veit ikkje kva det er", "Eg veit ikkje kva det er"},
                       {"needsAMark", {"no"}, "no", "kva heiter du", "Kva heiter du"},
                       {"capitalCarriedOver", {"no"}, "no", "Eg tror det", "Jeg tror det"},
                       {"noAtTheStart", {"no"}, "no", "No er det klart", "Nå er det klart"},
                       {"noAfterComma", {"no"}, "no", "Ja, no går det", "Ja, nå går det"},
                       {"noInsideAClause", {"no"}, "no", "Det er no bra", "Det er no bra"},
                       {"swedishDetectionCounts", {"no"}, "sv", "eg er her", "Jeg er her"},
                   });
    settings.setPrimaryLanguage("sv");
    expectCleanups(cleanup,
                   {{"onlyForBokmalPrimary", {"no"}, "no", "eg veit ikkje kva det er", "Eg veit ikkje kva det er"}});
}

TEST_F(Cleanup, spacingAndCapitals)
{
    expectCleanups(cleanup,
                   {
                       {"spaceBeforeMarks", {"en"}, {}, "hello , world !", "Hello, world!"},
                       {"spaceAfterMarks", {"en"}, {}, "end.next", "End. Next"},
                       {"decimalPoint", {"en"}, {}, "pi is 3.5 or so", "Pi is 3.5 or so"},
                       {"decimalComma", {"no"}, {}, "det koster 3,5 kroner", "Det koster 3,5 kroner"},
                       {"clockTime", {"en"}, {}, "meet at 12:30 ok", "Meet at 12:30 ok"},
                       {"markAfterDigitBeforeLetter", {"en"}, {}, "room 4,then", "Room 4, then"},
                       {"abbreviationsStaySplit", {"en"}, {}, "e.g. this", "E. G. This"},
                       {"runsOfMarks", {"en"}, {}, "wait... what?! really", "Wait... What?! Really"},
                       {"sharpSAfterAMark", {"en"}, {}, "hello. ßeta", "Hello. SSeta"},
                       {"decomposedAfterAMark", {"en"}, {}, u"ok. e\u0301te"_s, u"Ok. E\u0301te"_s},
                       {"leadingMarkRemovedAfterCapitals", {"en"}, {}, ", hello", "hello"},
                       {"whiteSpaceOnlyIsUnchanged", {"en"}, {}, " \t\n ", " \t\n "},
                       {"emptyIsUnchanged", {"en"}, {}, "", ""},
                       {"lineFeedsKeepTheirCount", {"en"}, {}, "a \n \r\n b", "A\n\nb"},
                   });
}

TEST_F(Cleanup, looksNorwegian)
{
    EXPECT_TRUE(cleanup.looksNorwegian("Hvordan går det"));
    EXPECT_TRUE(cleanup.looksNorwegian("JEG"));
    EXPECT_TRUE(cleanup.looksNorwegian("smörgås"));
    EXPECT_FALSE(cleanup.looksNorwegian("kva heiter du"));
    EXPECT_FALSE(cleanup.looksNorwegian("jegerne"));
    EXPECT_FALSE(cleanup.looksNorwegian(""));
}

TEST_F(Cleanup, fillersAreSortedLongestFirstAndStable)
{
    QStringList fillers{"ba", "liksom ba", "øh", "liksom", "mm", "på nåt sätt"};
    LocalCleanup::sortFillersLongestFirst(fillers);
    EXPECT_EQ(fillers, (QStringList{"på nåt sätt", "liksom ba", "liksom", "ba", "øh", "mm"}));

    const QStringList swedish = LocalCleanup::fillersFor({"sv"}, std::nullopt);
    EXPECT_LT(swedish.indexOf("liksom ba"), swedish.indexOf("liksom"));
    EXPECT_EQ(swedish.count("hm") + swedish.count("hmm") + swedish.count("mm"), 3);
    EXPECT_EQ(LocalCleanup::fillersFor({"fi"}, std::nullopt).count("mm"), 2); // duplicates stay
    EXPECT_FALSE(LocalCleanup::fillersFor(defaultLanguages, QString("no")).contains("er"));
    EXPECT_TRUE(LocalCleanup::fillersFor(defaultLanguages, QString("en")).contains("er"));
}

TEST_F(Cleanup, badInputNeverBreaksIt)
{
    const QString huge = QString("eh jeg tror det er bra, comma emoji heart. i think so ").repeated(20000);
    ASSERT_GT(huge.size(), 1000000);
    const QString cleaned = cleanup.cleanUp(cleanup.preClean(huge), defaultLanguages, QString("no"));
    EXPECT_GT(cleaned.size(), 100000);
    EXPECT_TRUE(cleaned.startsWith("Jeg tror det er bra"));

    for (const QString& odd : {QString("...!?;:,"), QString("  ,  "), QString(QChar(0xD800)) + "abc",
                               QString(" \u00A0\u2028\u3000 "), QString("emoji emoji emoji")}) {
        cleanup.cleanUp(cleanup.preClean(odd), defaultLanguages, std::nullopt);
        cleanup.cleanUp(odd, {"en"}, QString("en"));
    }
}

// The shipped clean-up skips rules that cannot match; it must agree with trying every rule.
TEST_F(Cleanup, skippingRulesChangesNoResult)
{
    const LocalCleanup everyRule(settings, LocalCleanup::Patterns::compiledPerCall);
    const QString texts[] = {
        "the the the report, um, er uh... emoji heart emoji emoji fire",
        "STRASSE straße ß SS ss test. ẞ ß",
        u"\u212Aelvin kelvin K k \u017Ft st \u0130i Ii \u0131"_s,
        "Emoji\tThumbs   Up! emoji\nrött hjärta, EMOJI OKAY.",
        "eg veit ikkje kva det er, no er det Kvifor NOKO sjølv. No. no, no",
        "liksom ba liksom. ba, typ som asså typ så att säga; hmm mm hm.",
        "a a b b c c dd dd eee eee ffff ffff I I i i Det det",
        "øh, tota noin niinku silleen siis niinku joo siis tai siis no siis",
        "   \t\n\n  comma period full stop new line new paragraph etc etcetera  ",
        u"e\u0301 e\u0301 E\u0301 \u00E9 emoji \U0001F525 fire 3.5 12:30 ...!?"_s,
    };
    const QList<QStringList> languageLists{defaultLanguages, {"en"}, {"sv", "fi"}, {"no", "nn", "is", "da"}};
    const std::optional<QString> detections[] = {std::nullopt, QString("no"), QString("en"), QString("sv")};
    for (const QString& text : texts) {
        for (const QStringList& languages : languageLists) {
            for (const auto& detected : detections) {
                SCOPED_TRACE(text.toStdString() + " | " + languages.join(',').toStdString());
                EXPECT_EQ(cleanup.preClean(text), everyRule.preClean(text));
                EXPECT_EQ(cleanup.cleanUp(text, languages, detected), everyRule.cleanUp(text, languages, detected));
            }
        }
    }
}
