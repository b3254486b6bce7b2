#include "pages/DictionaryViewModel.h"

#include "engine/Log.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSettings.h"
#include "tests/support/TextForms.h"

#include <gtest/gtest.h>

namespace {

const QLocale norwegian(QLocale::NorwegianBokmal, QLocale::Norway);
const QLocale swedish(QLocale::Swedish, QLocale::Sweden);

class DictionaryViewModelTest : public testing::Test, protected TestSettings
{
protected:
    DictionaryViewModel makeModel(const QLocale& locale = norwegian)
    {
        return DictionaryViewModel({settings, [this] { return loggedIn; }, [this] { ++pushes; }, locale});
    }

    QStringList storedWords() const { return settings.pageDictionaryWords().value_or(QStringList{"<unreadable>"}); }

    bool loggedIn = true;
    int pushes = 0;
};

} // namespace

TEST_F(DictionaryViewModelTest, addTrimsSpacesAndTabsAndIgnoresEquivalentDuplicates)
{
    settings.setDictionaryWords({"Blåbær"});
    DictionaryViewModel model = makeModel();
    model.loadWords();
    const struct
    {
        const char* name;
        QString typed;
        DictionaryViewModel::AddResult result;
        QStringList stored;
    } steps[] = {
        {"trimmed", QString::fromUtf16(u"  Hello\t"), DictionaryViewModel::AddResult::added, {"Blåbær", "Hello"}},
        {"exactDuplicate", "Hello", DictionaryViewModel::AddResult::duplicate, {"Blåbær", "Hello"}},
        {"caseCounts", "hello", DictionaryViewModel::AddResult::added, {"Blåbær", "Hello", "hello"}},
        {"decomposedIsTheSameWord",
         decomposed(" Blåbær "),
         DictionaryViewModel::AddResult::duplicate,
         {"Blåbær", "Hello", "hello"}},
        {"otherSpaceSeparators",
         QString::fromUtf16(u"\u00A0Oslo\u2003"),
         DictionaryViewModel::AddResult::added,
         {"Blåbær", "Hello", "hello", "Oslo"}},
        {"onlySpaces",
         QString::fromUtf16(u" \t\u00A0"),
         DictionaryViewModel::AddResult::empty,
         {"Blåbær", "Hello", "hello", "Oslo"}},
        {"lineBreaksStay",
         " \nTromsø ",
         DictionaryViewModel::AddResult::added,
         {"Blåbær", "Hello", "hello", "Oslo", "\nTromsø"}},
    };
    int expectedPushes = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(model.addWord(step.typed), step.result);
        EXPECT_EQ(storedWords(), step.stored);
        EXPECT_EQ(model.words(), step.stored);
        if (step.result == DictionaryViewModel::AddResult::added)
            ++expectedPushes;
        EXPECT_EQ(pushes, expectedPushes);
    }
}

TEST_F(DictionaryViewModelTest, removeTakesEveryEquivalentEntryAndKeepsTheOrder)
{
    settings.setDictionaryWords({"a", "Åse", "b", "a", decomposed("Åse"), "åse"});
    DictionaryViewModel model = makeModel();
    model.loadWords();
    model.removeWord("a");
    EXPECT_EQ(storedWords(), (QStringList{"Åse", "b", decomposed("Åse"), "åse"}));
    model.removeWord(decomposed("Åse"));
    EXPECT_EQ(storedWords(), (QStringList{"b", "åse"}));
    model.removeWord("missing"); // still stored and pushed, as every remove is
    EXPECT_EQ(storedWords(), (QStringList{"b", "åse"}));
    EXPECT_EQ(pushes, 3);
}

TEST_F(DictionaryViewModelTest, signedOutSavesWithoutPushing)
{
    loggedIn = false;
    DictionaryViewModel model = makeModel();
    model.addWord("Kari");
    model.removeWord("Kari");
    EXPECT_EQ(storedWords(), QStringList{});
    EXPECT_EQ(settings.store().string(Settings::dictionaryKey), "[]");
    EXPECT_EQ(pushes, 0);
}

TEST_F(DictionaryViewModelTest, editsApplyToTheListStoredBehindThePage)
{
    settings.setDictionaryWords({"b", "a"});
    DictionaryViewModel model = makeModel();
    model.loadWords();
    // A sync merges and stores its list, then reports only after its push: the page has the old copy.
    settings.setDictionaryWords({"Zebra", "a", "b", "c"});
    model.addWord("d");
    EXPECT_EQ(storedWords(), (QStringList{"Zebra", "a", "b", "c", "d"}));
    settings.setDictionaryWords({"a", "b", "c", "d", "e"});
    model.removeWord("a");
    EXPECT_EQ(storedWords(), (QStringList{"b", "c", "d", "e"}));
    settings.setDictionaryWords({"b", "c", "d", "e", "f"});
    EXPECT_EQ(model.addWord("f"), DictionaryViewModel::AddResult::duplicate); // against what is stored
    EXPECT_EQ(model.words(), (QStringList{"b", "c", "d", "e", "f"}));
}

TEST_F(DictionaryViewModelTest, anUnreadableStoredListIsKeptAsideBeforeTheFirstSave)
{
    settings.setDictionaryWords({"Kari"});
    DictionaryViewModel model = makeModel();
    model.loadWords();
    const QString unreadable = R"([{"word":"Ola"},"Per"])"; // a bare string spoils the whole list
    settings.store().setString(Settings::dictionaryKey, unreadable);
    model.loadWords();
    EXPECT_EQ(model.words(), QStringList{"Kari"}); // the page keeps what it shows

    EXPECT_EQ(model.addWord("Kari"), DictionaryViewModel::AddResult::duplicate);
    EXPECT_FALSE(settings.store().contains("vumoDictionaryBackup")); // nothing saved, nothing kept aside
    LogCapture log;
    EXPECT_EQ(model.addWord("Siri"), DictionaryViewModel::AddResult::added);
    EXPECT_EQ(settings.store().string("vumoDictionaryBackup"), unreadable);
    EXPECT_EQ(log.lines(),
              QStringList{"⚙️ [Settings] Could not read vumoDictionary, kept it under vumoDictionaryBackup"});
    EXPECT_EQ(storedWords(), (QStringList{"Kari", "Siri"}));
}

TEST_F(DictionaryViewModelTest, loadKeepsWhatThePageHasForUnreadableValues)
{
    DictionaryViewModel model = makeModel();
    settings.setDictionaryWords({"Kari", "Kari", " Ola "});
    settings.store().setString(Settings::learnedWordsKey, R"({"sv":["hej"],"no":["hei","takk"],"xx":[]})");
    model.loadWords();
    EXPECT_EQ(model.words(), (QStringList{"Kari", "Kari", " Ola "})); // as stored: not trimmed, duplicates kept
    EXPECT_EQ(model.learnedLanguages(), (QStringList{"no", "sv", "xx"}));
    EXPECT_EQ(model.learnedWords().value("no"), (QStringList{"hei", "takk"}));

    settings.store().setString(Settings::dictionaryKey, "not json");
    settings.store().setString(Settings::learnedWordsKey, R"({"sv":["hej"],"no":"hei"})");
    model.loadWords();
    EXPECT_EQ(model.words(), (QStringList{"Kari", "Kari", " Ola "}));
    EXPECT_EQ(model.learnedLanguages(), (QStringList{"no", "sv", "xx"}));

    // Objects without a string "word" are skipped; the others are read.
    settings.store().setString(Settings::dictionaryKey, R"([{"word":"Per"},{"other":1},{"word":2}])");
    model.loadWords();
    EXPECT_EQ(model.words(), QStringList{"Per"});
}

TEST_F(DictionaryViewModelTest, theListIsFilteredInTheLocaleAndSortedByCodePoint)
{
    const QStringList words{"banana", "Apple", "apple", "Zebra", "Øl", "Öl", "Ærlig", "åker", "Åse", decomposed("Åse")};
    const struct
    {
        const char* name;
        QString search;
        QLocale locale;
        QStringList shown;
    } cases[] = {
        {"everythingSortedByCodePoint",
         "",
         norwegian,
         {"Apple", "Zebra", "apple", "banana", "Åse", decomposed("Åse"), "Ærlig", "Öl", "Øl", "åker"}},
        {"caseIgnored", "APP", norwegian, {"Apple", "apple"}},
        {"aDoesNotFindRing", "a", norwegian, {"Apple", "Zebra", "apple", "banana"}},
        {"ringFindsBothForms", "å", norwegian, {"Åse", decomposed("Åse"), "åker"}},
        {"norwegianSlashedO", "ø", norwegian, {"Øl"}},
        {"swedishUmlaut", "ö", swedish, {"Öl"}},
        {"noMatch", "xyz", norwegian, {}},
        {"spaceIsNotTrimmed", " ", norwegian, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DictionaryViewModel::filteredWords(words, c.search, c.locale), c.shown);
    }
}

TEST_F(DictionaryViewModelTest, plainTextOrderComposesAndKeepsEqualTextsInPlace)
{
    // "Å" composed is U+00C5; decomposed it starts with "A" but sorts as U+00C5. An astral letter comes
    // after U+FFxx, which plain UTF-16 order would get wrong.
    EXPECT_EQ(
        DictionaryViewModel::plainTextSorted({decomposed("Åse"), "Bjørn", "Åse", QString::fromUtf16(u"\U0001D400"),
                                              QString::fromUtf16(u"\uFF21"), "Ane"}),
        (QStringList{"Ane", "Bjørn", decomposed("Åse"), "Åse", QString::fromUtf16(u"\uFF21"),
                     QString::fromUtf16(u"\U0001D400")}));
}

TEST_F(DictionaryViewModelTest, languageNamesByExactCode)
{
    const struct
    {
        const char* code;
        const char* name;
    } cases[] = {{"no", "Norwegian"}, {"sv", "Swedish"}, {"da", "Danish"}, {"fi", "Finnish"}, {"en", "English"},
                 {"NO", "NO"},        {"nb", "NB"},      {"xx", "XX"},     {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(DictionaryViewModel::languageName(c.code), c.name) << c.code;
}

TEST_F(DictionaryViewModelTest, theSearchFieldIsShownFromSixWords)
{
    DictionaryViewModel model = makeModel();
    for (const char* word : {"en", "to", "tre", "fire", "fem"})
        model.addWord(word);
    EXPECT_FALSE(model.showsSearchField());
    model.addWord("seks");
    EXPECT_TRUE(model.showsSearchField());
}
