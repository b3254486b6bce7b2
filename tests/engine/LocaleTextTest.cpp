#include "engine/LocaleText.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TextForms.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

const QLocale norwegian(QLocale::NorwegianBokmal, QLocale::Norway);
const QLocale swedish(QLocale::Swedish, QLocale::Sweden);
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
const QLocale german(QLocale::German, QLocale::Germany);

QStringList sorted(QStringList texts, const QLocale& locale)
{
    const LocaleText::CaseInsensitiveOrder order(locale);
    std::stable_sort(texts.begin(), texts.end(), std::cref(order));
    return texts;
}

} // namespace

TEST(LocaleText, containsIgnoresCaseButNotDiacritics)
{
    const struct
    {
        const char* name;
        QString text;
        QString search;
        QLocale locale;
        bool found;
    } cases[] = {
        {"caseIgnored", "Apple", "APP", english, true},
        {"nordicCaseIgnored", "Blåbærsyltetøy", "BLÅBÆR", norwegian, true},
        {"ringIsNotA", "Blåbær", "bla", norwegian, false},
        {"aIsNotRing", "Åse", "a", norwegian, false},
        {"slashedOIsNotO", "Øl", "o", norwegian, false},
        {"swedishUmlautIsNotNorwegianSlash", "Öl", "ø", swedish, false},
        {"swedishUmlautCaseIgnored", "Smörgåsbord", "SMÖRGÅS", swedish, true},
        {"aeIsItsOwnLetter", "Ærlig", "ae", norwegian, false},
        {"decomposedTextComposedSearch", decomposed("Fjällräven"), "fjäll", swedish, true},
        {"composedTextDecomposedSearch", "Fjällräven", decomposed("FJÄLL"), swedish, true},
        {"baseLetterNotFoundInDecomposedLetter", decomposed("Fjällräven"), "fjall", swedish, false},
        // No precomposed form exists: the base letter alone is still not a match.
        {"baseLetterOfUncomposableSequence", QString::fromUtf16(u"q\u0307rt"), "q", english, false},
        {"sharpSFoldsToSS", "Straße", "STRASSE", german, true},
        {"dottedCapitalIInTurkish", "İstanbul", "istanbul", turkish, true},
        {"dotlessLowerIInTurkish", "ISTANBUL", "istanbul", turkish, false},
        {"capitalIInEnglish", "ISTANBUL", "istanbul", english, true},
        {"spaceIsSearchedFor", "New York", " ", english, true},
        {"spaceNotInWord", "Oslo", " ", english, false},
        {"emptySearchFindsAll", "Oslo", "", english, true},
        {"emptyTextHoldsOnlyEmpty", "", "a", english, false},
        {"emojiFound", QString::fromUtf8("Takk 👍"), QString::fromUtf8("👍"), norwegian, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocaleText::caseInsensitiveContains(c.text, c.search, c.locale), c.found);
    }
}

TEST(LocaleText, orderFollowsTheLocaleAndIgnoresCase)
{
    const QStringList words{"Zebra", "Åse", "apple", "Øl", "Ærlig", "Apple", "banana"};
    // Norwegian: Æ, Ø, Å after Z; "Apple" and "apple" are equal, so they keep their order.
    EXPECT_EQ(sorted(words, norwegian), (QStringList{"apple", "Apple", "banana", "Zebra", "Ærlig", "Øl", "Åse"}));
    // Swedish: Å, Ä, Ö after Z, with Æ and Ø sorted as Ä and Ö.
    EXPECT_EQ(sorted({"Öl", "Zebra", "Ärlig", "Åsa", "Øre"}, swedish),
              (QStringList{"Zebra", "Åsa", "Ärlig", "Öl", "Øre"}));
    // English: Å sorts with A.
    EXPECT_EQ(sorted({"Zebra", "Åse", "Arne"}, english), (QStringList{"Arne", "Åse", "Zebra"}));
}

TEST(LocaleText, orderComparesEquivalentFormsAndCasesAsEqual)
{
    const LocaleText::CaseInsensitiveOrder order(norwegian);
    EXPECT_EQ(order.compare("Alpha", "alpha"), 0);
    EXPECT_EQ(order.compare("blåbær", decomposed("BLÅBÆR")), 0);
    EXPECT_LT(order.compare("a", "å"), 0); // diacritics count
    EXPECT_GT(order.compare("beta", "Alpha"), 0);
    EXPECT_FALSE(order("alpha", "Alpha"));
    EXPECT_FALSE(order("Alpha", "alpha"));
}

TEST(LocaleText, theCLocaleUsesTheRootCollation)
{
    const QLocale c(QLocale::C);
    EXPECT_EQ(sorted({"Zed", "abc", "Åse"}, c), (QStringList{"abc", "Åse", "Zed"}));
    EXPECT_TRUE(LocaleText::caseInsensitiveContains("Zed", "zE", c));
}
