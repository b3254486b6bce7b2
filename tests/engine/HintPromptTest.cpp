#include "engine/HintPrompt.h"

#include "engine/LanguageHintWords.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "platform/Defaults.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSettings.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class HintPromptTest : public testing::Test, protected TestSettings
{
protected:
    HintPromptTest()
        : hints(settings)
    { }

    void setDictionary(const QStringList& words) { settings.setDictionaryWords(words); }
    void setLearned(const QStringList& names)
    {
        QJsonObject object;
        for (const QString& name : names)
            object.insert(name, QJsonArray{QStringLiteral("variant")});
        settings.setJsonText(Settings::learnedWordsKey, object);
    }
    QStringList linesStartingWith(const char* start) const
    {
        QStringList lines;
        for (const QString& line : log.lines())
            if (line.startsWith(QString::fromUtf8(start)))
                lines.append(line);
        return lines;
    }

    HintPrompt hints;
    LogCapture log;
};

const QStringList defaultCodes = TranscriptionOptions::splitLanguageCodes(Settings::defaultSelectedLanguages);

} // namespace

TEST(LanguageHintWords, setsHaveTheirSizesAndBokmaalSharesNorwegian)
{
    const struct
    {
        const char* code;
        qsizetype size;
    } sizes[] = {{"da", 49}, {"no", 52}, {"nb", 52}, {"sv", 49}, {"fi", 27}, {"is", 23}, {"nn", 41}};
    const auto& table = LanguageHintWords::languageHintWords();
    EXPECT_EQ(table.size(), 7);
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(table.value(QString::fromLatin1(c.code)).size(), c.size);
    }
    EXPECT_EQ(table.value("nb"), table.value("no"));
    EXPECT_FALSE(table.contains("en"));
}

TEST(LanguageHintWords, unionsFollowTheCodes)
{
    const auto& table = LanguageHintWords::languageHintWords();
    QSet<QString> everything;
    for (const QSet<QString>& set : table)
        everything.unite(set);
    EXPECT_EQ(LanguageHintWords::allLanguageHintWords(), everything);
    EXPECT_EQ(LanguageHintWords::hintWords({"da", "sv"}), QSet<QString>(table.value("da")).unite(table.value("sv")));
    EXPECT_TRUE(LanguageHintWords::hintWords({"en", "", "xx", "DA"}).isEmpty()); // exact codes only
    EXPECT_TRUE(LanguageHintWords::hintWords({}).isEmpty());
}

TEST_F(HintPromptTest, optionsComeFromTheSettingsWithDefaults)
{
    const TranscriptionOptions defaults = hints.makeTranscriptionOptions();
    EXPECT_EQ(defaults.language, "no");
    EXPECT_EQ(defaults.languages, "no,sv,da,fi,en");
    EXPECT_EQ(defaults.prompt, std::nullopt);

    settings.setPrimaryLanguage("sv");
    settings.setSelectedLanguages("sv, is,,en");
    setDictionary({"Vumo", "Reykjavík", "Kubernetes"});
    const TranscriptionOptions options = hints.makeTranscriptionOptions();
    EXPECT_EQ(options.language, "sv");
    EXPECT_EQ(options.languages, "sv, is,,en"); // passed on as stored
    EXPECT_EQ(options.prompt, "Kubernetes, Reykjavík, Vumo");
    EXPECT_EQ(linesStartingWith("🎙️ [Prompt]"),
              QStringList{"🎙️ [Prompt] 3 hint words for languages: sv, is, , en"});
}

TEST(TranscriptionOptions, languageCodesAreTrimmedOfHorizontalSpaceOnly)
{
    EXPECT_EQ(TranscriptionOptions::splitLanguageCodes("no, sv,,\ten \u00A0"), QStringList({"no", "sv", "", "en"}));
    EXPECT_EQ(TranscriptionOptions::splitLanguageCodes(""), QStringList{""});
    EXPECT_EQ(TranscriptionOptions::splitLanguageCodes("no,\nsv"), QStringList({"no", "\nsv"}));
}

TEST_F(HintPromptTest, fewerThanThreeWordsGiveNoPrompt)
{
    setDictionary({"Vumo", "Kubernetes"});
    EXPECT_EQ(hints.buildHintPrompt(defaultCodes), std::nullopt);
    EXPECT_TRUE(linesStartingWith("🎙️ [Prompt]").isEmpty());

    setDictionary({"Vumo", "Kubernetes", "Vumo"}); // duplicates collapse
    EXPECT_EQ(hints.buildHintPrompt(defaultCodes), std::nullopt);

    setDictionary({"Vumo", "Kubernetes", "Grafana"});
    EXPECT_EQ(hints.buildHintPrompt(defaultCodes), "Grafana, Kubernetes, Vumo");
    EXPECT_EQ(linesStartingWith("🎙️ [Prompt]"),
              QStringList{"🎙️ [Prompt] 3 hint words for languages: no, sv, da, fi, en"});
}

TEST_F(HintPromptTest, builtInWordsOfUnselectedLanguagesAreLeftOut)
{
    // Reykjavík is only Icelandic, Göteborg Swedish, Oslo Norwegian.
    setDictionary({"Reykjavík", "Göteborg", "Oslo", "Vumo"});
    EXPECT_EQ(hints.buildHintPrompt(defaultCodes), "Göteborg, Oslo, Vumo");
    EXPECT_EQ(hints.buildHintPrompt({"is", "en"}), std::nullopt); // Reykjavík and Vumo only
    EXPECT_EQ(hints.buildHintPrompt({"is", "sv"}), "Göteborg, Reykjavík, Vumo");
    EXPECT_EQ(hints.buildHintPrompt({"nb", "is"}), "Oslo, Reykjavík, Vumo");
}

TEST_F(HintPromptTest, learnedWordsEnterUnfilteredAndMergeWithTheDictionary)
{
    setDictionary({"Vumo"});
    setLearned({"Reykjavík", "Vumo", "Grafana"});
    EXPECT_EQ(hints.buildHintPrompt(defaultCodes), "Grafana, Reykjavík, Vumo");
}

TEST_F(HintPromptTest, unreadableListsAddNothing)
{
    standard.setString(Settings::dictionaryKey, R"([{"word":"Vumo"}, "Grafana", {"word":"Kafka"}])");
    setLearned({"Alpha", "Bravo"});
    EXPECT_EQ(hints.buildHintPrompt(defaultCodes), std::nullopt);

    setDictionary({"Vumo"});
    standard.setString(Settings::learnedWordsKey, R"({"Alpha":["a"],"Bravo":"not a list"})");
    EXPECT_EQ(hints.buildHintPrompt(defaultCodes), std::nullopt);

    standard.setString(Settings::dictionaryKey, R"([{"word":"Vumo"},{"word":7},{"other":"x"},{"word":"Kafka"}])");
    setLearned({"Alpha"});
    EXPECT_EQ(hints.buildHintPrompt(defaultCodes), "Alpha, Kafka, Vumo");
}

TEST_F(HintPromptTest, wordsSortByCodePointsOfTheComposedForm)
{
    // Capitals first; "é" written as e + U+0301 sorts as U+00E9, after "f"; U+FF21 before U+1F600 although
    // its UTF-16 unit is larger than the surrogate's.
    setDictionary({"fjord", "Fjord", "e\u0301cole", "Zulu", "\U0001F600", "\uFF21", "apple"});
    EXPECT_EQ(hints.buildHintPrompt(defaultCodes),
              QString::fromUtf8("Fjord, Zulu, apple, fjord, e\u0301cole, \uFF21, \U0001F600"));
}

namespace {

struct HallucinationCase
{
    const char* name;
    const char* text;
    std::optional<const char*> prompt;
    bool expected;
    const char* logged; // after "🎙️ [Hallucination] "; nullptr: no line
};

const char* const prompt = "Alpha, Bravo, Charlie";

const HallucinationCase hallucinationCases[] = {
    {"noPrompt", "Alpha Bravo", std::nullopt, false, nullptr},
    {"emptyPrompt", "Alpha Bravo", "", false, nullptr},
    {"promptOfShortWordsOnly", "abc de", "abc, de", false, nullptr},
    {"emptyText", "", prompt, false, nullptr},
    {"onlyPunctuation", " ...!? — ", prompt, false, nullptr},
    {"oneWordNever", "Alpha", prompt, false, "1/1 long words match (100%) detected=false matched=alpha"},
    {"twoOfTwo", "Alpha Bravo", prompt, true, "2/2 long words match (100%) detected=true matched=alpha,bravo"},
    {"oneOfTwo", "Alpha xyzzy", prompt, false, "1/2 long words match (50%) detected=false matched=alpha"},
    {"twoOfThreeWithShortWord", "Alpha is Bravo", prompt, true,
     "2/3 long words match (67%) detected=true matched=alpha,bravo"},
    {"oneOfThree", "Bravo is it", prompt, false, "1/3 long words match (33%) detected=false matched=bravo"},
    {"twoOfFour", "Alpha went Bravo home", prompt, true,
     "2/4 long words match (50%) detected=true matched=alpha,bravo"},
    {"threeOfFive", "Alpha Bravo Charlie went home", prompt, false,
     "3/5 long words match (60%) detected=false matched=alpha,bravo,charlie"},
    {"fourOfFiveWithRepeat", "Alpha Bravo Charlie alpha home", prompt, true,
     "4/5 long words match (80%) detected=true matched=alpha,bravo,charlie,alpha"},
    {"punctuationDoesNotHide", "Alpha, Bravo.", prompt, true,
     "2/2 long words match (100%) detected=true matched=alpha,bravo"},
    {"hyphenAndApostropheSplit", "Alpha-Bravo's", prompt, true,
     "2/3 long words match (67%) detected=true matched=alpha,bravo"},
    {"caseIgnored", "ALPHA bRAVO", prompt, true, "2/2 long words match (100%) detected=true matched=alpha,bravo"},
    {"shortPromptWordsNeverMatch", "ab cd", "ab, cd, Alpha", false,
     "0/2 long words match (0%) detected=false matched="},
    {"digitsStay", "Alpha 2024", "Alpha, 2024, Bravo", true,
     "2/2 long words match (100%) detected=true matched=alpha,2024"},
    {"promptPiecesSplitAtSpaces", "York City", "New York City, Kari Nordmann", true,
     "2/2 long words match (100%) detected=true matched=york,city"},
    {"nordicLetters", "TROMSØ\nålesund", "Tromsø, Ålesund, Bodø", true,
     "2/2 long words match (100%) detected=true matched=tromsø,ålesund"},
};

} // namespace

TEST(HallucinationCheck, decidesByWordCountAndLogs)
{
    for (const HallucinationCase& c : hallucinationCases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const std::optional<QString> promptText
            = c.prompt ? std::optional<QString>(QString::fromUtf8(*c.prompt)) : std::nullopt;
        EXPECT_EQ(HintPrompt::isHallucination(QString::fromUtf8(c.text), promptText), c.expected);
        QStringList expectedLines;
        if (c.logged)
            expectedLines.append(QStringLiteral("🎙️ [Hallucination] ") + QString::fromUtf8(c.logged));
        EXPECT_EQ(log.lines(), expectedLines);
    }
}

TEST(HallucinationCheck, onlyLettersAndAsciiDigitsSurviveNormalisation)
{
    EXPECT_EQ(HintPrompt::scalarOrSpace(U'å'), U'å');
    EXPECT_EQ(HintPrompt::scalarOrSpace(U'7'), U'7');
    EXPECT_EQ(HintPrompt::scalarOrSpace(U'\u0667'), U' '); // Arabic-Indic seven
    EXPECT_EQ(HintPrompt::scalarOrSpace(U'\''), U' ');
    EXPECT_EQ(HintPrompt::scalarOrSpace(U'\u2019'), U' ');
    EXPECT_EQ(HintPrompt::scalarOrSpace(U'\U0001F600'), U' ');
    EXPECT_EQ(HintPrompt::splitOnWhitespace(" a\tb\n\u2028c  "), QStringList({"a", "b", "c"}));
}
