#include "pages/LanguageChoices.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

QSet<QString> codes(std::initializer_list<const char*> list)
{
    QSet<QString> set;
    for (const char* code : list)
        set.insert(QString::fromLatin1(code));
    return set;
}

std::optional<QString> storedList(const TestSettings& store)
{
    return store.standard.string(Settings::selectedLanguagesKey);
}

std::optional<QString> storedPrimary(const TestSettings& store)
{
    return store.standard.string(Settings::primaryLanguageKey);
}

} // namespace

TEST(LanguageChoices, theFiveLanguagesInDisplayOrder)
{
    QStringList shown;
    for (const auto& language : LanguageChoices::languages())
        shown.append(language.code + "=" + language.name);
    EXPECT_EQ(shown, QStringList({"no=Norwegian", "sv=Swedish", "da=Danish", "fi=Finnish", "en=English"}));
}

TEST(LanguageChoices, storedListIsSplitWithoutTrimmingAndWrittenSorted)
{
    EXPECT_EQ(LanguageChoices::loadSelectedLanguages(",no,,sv,"), codes({"no", "sv"}));
    EXPECT_EQ(LanguageChoices::loadSelectedLanguages(" no,sv"), codes({" no", "sv"}));
    EXPECT_EQ(LanguageChoices::loadSelectedLanguages(""), QSet<QString>());
    EXPECT_EQ(LanguageChoices::storedForm(codes({"sv", "no", "fi", "en", "da"})), "da,en,fi,no,sv");
}

TEST(LanguageChoices, anEmptyStoreShowsNorwegianAndEveryLanguageAndWritesNothing)
{
    TestSettings store;
    LanguageChoices choices(store.settings);
    EXPECT_EQ(choices.primaryLanguage(), "no");
    for (const auto& language : LanguageChoices::languages()) {
        SCOPED_TRACE(language.code.toStdString());
        EXPECT_EQ(choices.isPrimary(language.code), language.code == "no");
        EXPECT_TRUE(choices.isEnabled(language.code));
    }
    EXPECT_EQ(storedList(store), std::nullopt);
    EXPECT_EQ(storedPrimary(store), std::nullopt);
}

TEST(LanguageChoices, thePrimaryLanguageCannotBeSwitchedOffButTheListIsStillRewrittenSorted)
{
    TestSettings store;
    LanguageChoices choices(store.settings);
    choices.toggleLanguage("no");
    EXPECT_TRUE(choices.isEnabled("no"));
    EXPECT_EQ(storedList(store), "da,en,fi,no,sv");
    EXPECT_EQ(storedPrimary(store), std::nullopt);
}

TEST(LanguageChoices, choosingADisabledLanguageAsPrimaryEnablesItAndStoresBoth)
{
    TestSettings store;
    store.settings.setSelectedLanguages("no,sv");
    LanguageChoices choices(store.settings);
    choices.selectPrimaryLanguage("en");
    EXPECT_TRUE(choices.isPrimary("en"));
    EXPECT_FALSE(choices.isPrimary("no"));
    EXPECT_TRUE(choices.isEnabled("en"));
    EXPECT_EQ(storedPrimary(store), "en");
    EXPECT_EQ(storedList(store), "en,no,sv");

    // An enabled one only stores the primary.
    store.settings.setSelectedLanguages("kept as it was");
    choices.selectPrimaryLanguage("sv");
    EXPECT_EQ(storedPrimary(store), "sv");
    EXPECT_EQ(storedList(store), "kept as it was");
}

TEST(LanguageChoices, switchingOffEveryOtherLanguageStoresOnlyThePrimary)
{
    TestSettings store;
    store.settings.setPrimaryLanguage("fi");
    LanguageChoices choices(store.settings);
    for (const char* code : {"no", "sv", "da", "en", "fi"})
        choices.toggleLanguage(code);
    EXPECT_EQ(storedList(store), "fi");
    choices.toggleLanguage("sv");
    EXPECT_EQ(storedList(store), "fi,sv");
}

TEST(LanguageChoices, aStoredListWithoutThePrimaryGetsItOnlyWhenAPrimaryChipIsChosen)
{
    TestSettings store;
    store.settings.setPrimaryLanguage("sv");
    store.settings.setSelectedLanguages("no,da");
    LanguageChoices choices(store.settings);
    EXPECT_TRUE(choices.isPrimary("sv"));
    EXPECT_FALSE(choices.isEnabled("sv"));

    choices.toggleLanguage("en");
    EXPECT_EQ(storedList(store), "da,en,no");
    choices.selectPrimaryLanguage("sv");
    EXPECT_EQ(storedList(store), "da,en,no,sv");
}

TEST(LanguageChoices, aPrimaryOutsideTheChipsHighlightsNoneAndNeverLeavesTheListEmpty)
{
    TestSettings store;
    store.settings.setPrimaryLanguage("nb");
    LanguageChoices choices(store.settings);
    for (const auto& language : LanguageChoices::languages())
        EXPECT_FALSE(choices.isPrimary(language.code));

    // Every chip can be switched off; the last one off keeps the primary in the list.
    for (const char* code : {"no", "sv", "da", "fi"})
        choices.toggleLanguage(code);
    EXPECT_EQ(storedList(store), "en");
    choices.toggleLanguage("en");
    EXPECT_EQ(storedList(store), "nb");
    EXPECT_EQ(choices.selectedLanguages(), codes({"nb"}));
    for (const auto& language : LanguageChoices::languages())
        EXPECT_FALSE(choices.isEnabled(language.code));

    choices.toggleLanguage("sv");
    EXPECT_EQ(storedList(store), "nb,sv");
    choices.toggleLanguage("sv");
    EXPECT_EQ(storedList(store), "nb");
}
