#include "engine/Settings.h"

#include "engine/Log.h"
#include "platform/Defaults.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSettings.h"

#include <QDir>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class SettingsTest : public testing::Test, protected TestSettings
{
protected:
};

} // namespace

TEST_F(SettingsTest, anEmptyStoreReadsTheDefaults)
{
    EXPECT_EQ(settings.primaryLanguage(), "no");
    EXPECT_EQ(settings.selectedLanguages(), "no,sv,da,fi,en");
    EXPECT_EQ(settings.selectedMode(), "accurate");
    EXPECT_TRUE(settings.smartFormatting());
    EXPECT_TRUE(settings.dictionaryWords().isEmpty());
    EXPECT_TRUE(settings.snippets().isEmpty());
    EXPECT_TRUE(settings.learnedWords().isEmpty());
    EXPECT_EQ(settings.customModePrompt("anything"), std::nullopt);
    EXPECT_EQ(settings.pageDictionaryWords(), std::nullopt);
    EXPECT_EQ(settings.deviceId(), std::nullopt);
    EXPECT_EQ(settings.historyData(), std::nullopt);
    EXPECT_EQ(settings.firstUseDate(), std::nullopt);
    EXPECT_EQ(settings.userData(), std::nullopt);
    EXPECT_FALSE(settings.onboardingComplete());
    EXPECT_FALSE(settings.heroCardDismissed());
    EXPECT_EQ(settings.previousFnUsage(), 0);
    EXPECT_EQ(settings.fnUsageType(), 0);
}

TEST_F(SettingsTest, aValueOfAnotherTypeReadsAsTheDefault)
{
    standard.setString(Settings::smartFormattingKey, "false");
    standard.setInteger(Settings::primaryLanguageKey, 3);
    standard.setString(Settings::previousFnUsageKey, "2");
    standard.setString(Settings::onboardingCompleteKey, "true");
    EXPECT_TRUE(settings.smartFormatting());
    EXPECT_EQ(settings.primaryLanguage(), "no");
    EXPECT_EQ(settings.previousFnUsage(), 0);
    EXPECT_FALSE(settings.onboardingComplete());

    settings.setSmartFormatting(false);
    EXPECT_FALSE(settings.smartFormatting());
}

TEST_F(SettingsTest, emptyLanguageListStaysEmpty)
{
    settings.setSelectedLanguages("");
    EXPECT_EQ(settings.selectedLanguages(), "");
}

TEST_F(SettingsTest, theEngineReadsListsStrictly)
{
    struct Case
    {
        const char* name;
        const char* stored;
        QStringList words;
    };
    const Case dictionary[] = {
        {"skipsObjectsWithoutWord", R"([{"word":"Kubernetes"},{"other":"x"}])", {"Kubernetes"}},
        {"bareStringSpoilsAll", R"([{"word":"Kubernetes"},{"other":"x"},"bare"])", {}},
        {"nonStringWordSkipped", R"([{"word":5},{"word":""}])", {""}},
        {"notJson", "[{", {}},
        {"notAnArray", R"({"word":"x"})", {}},
    };
    for (const Case& c : dictionary) {
        SCOPED_TRACE(c.name);
        standard.setString(Settings::dictionaryKey, c.stored);
        EXPECT_EQ(settings.dictionaryWords(), c.words);
    }

    standard.setString(Settings::snippetsKey, R"([{"trigger":"sig","expansion":"Best regards"},{"trigger":"x"}])");
    ASSERT_EQ(settings.snippets().size(), 1);
    EXPECT_EQ(settings.snippets().first(), (SnippetEntry{"", "sig", "Best regards"}));
    EXPECT_EQ(settings.pageSnippets(), std::nullopt); // the page needs every member
    standard.setString(Settings::snippetsKey, R"([{"trigger":"sig","expansion":"Best regards"},7])");
    EXPECT_TRUE(settings.snippets().isEmpty());

    standard.setString(Settings::learnedWordsKey, R"(["hei","takk"])");
    EXPECT_TRUE(settings.learnedWords().isEmpty());
    EXPECT_EQ(settings.pageLearnedWords(), std::nullopt);
    standard.setString(Settings::learnedWordsKey, R"({"no":["hei","takk"],"sv":["hej"]})");
    EXPECT_EQ(settings.learnedWords(), (QStringList{"no", "sv"}));
    EXPECT_EQ(settings.pageLearnedWords()->value("no"), (QStringList{"hei", "takk"}));
    standard.setString(Settings::learnedWordsKey, R"({"no":["hei"],"sv":"hej"})");
    EXPECT_TRUE(settings.learnedWords().isEmpty());
}

TEST_F(SettingsTest, customModePromptLookup)
{
    standard.setString(Settings::customModesKey,
                       R"([{"id":"A","name":"Pirate","systemPrompt":"Talk like a pirate"},)"
                       R"({"id":"B","name":"Odd","systemPrompt":4},{"id":"A","systemPrompt":"second"}])");
    EXPECT_EQ(settings.customModePrompt("A"), "Talk like a pirate");
    EXPECT_EQ(settings.customModePrompt("B"), "");
    EXPECT_EQ(settings.customModePrompt("C"), std::nullopt);
    standard.setString(Settings::customModesKey, R"([{"id":"A","systemPrompt":"x"},"junk"])");
    EXPECT_EQ(settings.customModePrompt("A"), std::nullopt);
}

TEST_F(SettingsTest, listsAreWrittenAsCompactJson)
{
    settings.setDictionaryWords({});
    EXPECT_EQ(standard.string(Settings::dictionaryKey), "[]");
    settings.setDictionaryWords({"Kubernetes", "blåbær"});
    EXPECT_EQ(standard.string(Settings::dictionaryKey), R"([{"word":"Kubernetes"},{"word":"blåbær"}])");
    EXPECT_EQ(settings.pageDictionaryWords(), (QStringList{"Kubernetes", "blåbær"}));

    settings.setSnippets({});
    EXPECT_EQ(standard.string(Settings::snippetsKey), "[]");
    const QList<SnippetEntry> snippets{{"1F0C2E9A-0000-4000-8000-000000000001", "sig", "Best \"regards\""}};
    settings.setSnippets(snippets);
    EXPECT_FALSE(standard.string(Settings::snippetsKey)->contains(' ')
                 && !standard.string(Settings::snippetsKey)->contains("Best"));
    EXPECT_EQ(settings.snippets(), snippets);
    EXPECT_EQ(settings.pageSnippets(), snippets);
}

TEST_F(SettingsTest, typedKeysRoundTrip)
{
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1766098192000, Qt::UTC);
    settings.setDeviceId("0f8fad5b-d9cb-469f-a165-70867728950e");
    settings.setHistoryData("[]");
    settings.setFirstUseDate(date);
    settings.setUserData(R"({"id":"u1"})");
    settings.setOnboardingComplete(true);
    settings.setHeroCardDismissed(true);
    settings.setPreviousFnUsage(2);
    settings.setFnUsageType(0);
    ASSERT_TRUE(standard.flush());
    ASSERT_TRUE(keyboard.flush());

    Defaults reopened(Defaults::standardDomain, dir.path());
    Defaults reopenedKeyboard(Defaults::hiToolboxDomain, dir.path());
    Settings after(reopened, reopenedKeyboard);
    EXPECT_EQ(after.deviceId(), "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(after.historyData(), QByteArray("[]"));
    EXPECT_EQ(after.firstUseDate(), date);
    EXPECT_EQ(after.userData(), QByteArray(R"({"id":"u1"})"));
    EXPECT_TRUE(after.onboardingComplete());
    EXPECT_TRUE(after.heroCardDismissed());
    EXPECT_EQ(after.previousFnUsage(), 2);
    EXPECT_EQ(after.fnUsageType(), 0);
    after.removeUserData();
    EXPECT_EQ(after.userData(), std::nullopt);
}

TEST_F(SettingsTest, fnUsageTypeIsTwoWhenTheKeyboardDomainCannotBeOpened)
{
    TempDir other;
    // A directory where the domain's file should be cannot be opened, not even by root.
    ASSERT_TRUE(QDir(other.path()).mkpath(QString(Defaults::hiToolboxDomain) + ".json"));
    Defaults locked(Defaults::hiToolboxDomain, other.path());
    Settings lockedSettings(standard, locked);
    EXPECT_FALSE(locked.opened());
    EXPECT_EQ(lockedSettings.fnUsageType(), 2);
}

TEST_F(SettingsTest, thePageReadsCustomModes)
{
    EXPECT_EQ(settings.pageCustomModes(), std::nullopt);

    // The second entry lacks "systemPrompt"; the third has no icon and an extra member.
    standard.setString(Settings::customModesKey,
                       R"([{"id":"A","name":"E-post","systemPrompt":"Skriv en e-post","icon":"envelope"},)"
                       R"({"id":"B","name":"Odd"},{"id":"C","name":"Kort","systemPrompt":"Kortare","extra":1}])");
    EXPECT_EQ(settings.pageCustomModes(), (QList<CustomMode>{{"A", "E-post", "Skriv en e-post", "envelope"},
                                                             {"C", "Kort", "Kortare", "sparkles"}}));

    const struct
    {
        const char* name;
        const char* stored;
    } unreadable[] = {
        {"notJson", R"([{"id":"A")"},
        {"notAnArray", R"({"id":"A","name":"x","systemPrompt":"y"})"},
        {"elementNotAnObject", R"([{"id":"A","name":"x","systemPrompt":"y"},"junk"])"},
    };
    for (const auto& c : unreadable) {
        SCOPED_TRACE(c.name);
        standard.setString(Settings::customModesKey, c.stored);
        EXPECT_EQ(settings.pageCustomModes(), std::nullopt);
    }
    standard.setString(Settings::customModesKey, "[]");
    EXPECT_EQ(settings.pageCustomModes(), QList<CustomMode>());
}

TEST_F(SettingsTest, customModesAreWrittenAsCompactJson)
{
    settings.setCustomModes({});
    EXPECT_EQ(standard.string(Settings::customModesKey), "[]");

    const QList<CustomMode> modes{{"0D5C3A1E-8B7F-4C2A-9E61-3F2B7A9C4D10", "Svensk e-post",
                                   "Skriv om texten som ett vänligt mejl.\nAvsluta med \"Hälsningar\".", "envelope"}};
    settings.setCustomModes(modes);
    EXPECT_EQ(standard.string(Settings::customModesKey),
              R"([{"icon":"envelope","id":"0D5C3A1E-8B7F-4C2A-9E61-3F2B7A9C4D10","name":"Svensk e-post",)"
              R"("systemPrompt":"Skriv om texten som ett vänligt mejl.\nAvsluta med \"Hälsningar\"."}])");
    EXPECT_EQ(settings.pageCustomModes(), modes);
    EXPECT_EQ(settings.customModePrompt(modes[0].id), modes[0].systemPrompt);
}

TEST_F(SettingsTest, anUnreadableListIsKeptAsideBeforeItIsOverwritten)
{
    settings.keepValueAside(Settings::customModesKey);
    EXPECT_FALSE(standard.contains("vumoCustomModesBackup")); // nothing stored, nothing kept

    standard.setString(Settings::customModesKey, R"([{"id":"A","name":"Mine","systemPrompt":"Keep me"},)");
    LogCapture log;
    settings.keepValueAside(Settings::customModesKey);
    EXPECT_EQ(standard.string("vumoCustomModesBackup"), R"([{"id":"A","name":"Mine","systemPrompt":"Keep me"},)");
    EXPECT_EQ(log.lines(),
              QStringList{"⚙️ [Settings] Could not read vumoCustomModes, kept it under vumoCustomModesBackup"});
    EXPECT_EQ(Settings::backupKey(Settings::snippetsKey), "vumoSnippetsBackup");

    standard.setBoolean(Settings::dictionaryKey, true); // of any other type too
    settings.keepValueAside(Settings::dictionaryKey);
    EXPECT_EQ(standard.boolean("vumoDictionaryBackup"), true);

    const QJsonObject later{{"array", QJsonArray{1}}}; // of a type a later version wrote
    storeByHand(Settings::snippetsKey, later);
    settings.keepValueAside(Settings::snippetsKey);
    settings.setSnippets({});
    ASSERT_TRUE(standard.flush());
    EXPECT_EQ(storedByHand("vumoSnippetsBackup"), later);
}
