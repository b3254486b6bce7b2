#include "engine/LanguageTables.h"

#include "tests/support/QtPrinters.h"

#include <unicode/normalizer2.h>
#include <unicode/regex.h>

#include <gtest/gtest.h>

namespace {

bool isNfc(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const icu::UnicodeString unicode(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
    return U_SUCCESS(status) && nfc->isNormalized(unicode, status) && U_SUCCESS(status);
}

bool compiles(const QString& pattern)
{
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString source(reinterpret_cast<const char16_t*>(pattern.utf16()), int32_t(pattern.size()));
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(source, UREGEX_CASE_INSENSITIVE, where, status));
    return U_SUCCESS(status);
}

QStringList allTexts()
{
    QStringList texts = LanguageTables::universalHesitations() + LanguageTables::knownHallucinationPhrases();
    for (const auto& fillers : LanguageTables::fillersByLang())
        texts += fillers;
    for (const auto& rules : LanguageTables::spokenToWrittenRules()) {
        for (const auto& rule : rules)
            texts << rule.pattern << rule.replacement;
    }
    for (const auto& rule : LanguageTables::emojiPhraseRules())
        texts << rule.pattern << rule.replacement;
    for (const auto& pair : LanguageTables::nynorskToBokmal())
        texts << pair.nynorsk << pair.bokmal;
    return texts;
}

} // namespace

TEST(LanguageTables, sizesAndEdges)
{
    const auto& fillers = LanguageTables::fillersByLang();
    const std::pair<const char*, int> counts[]
        = {{"en", 10}, {"sv", 17}, {"no", 10}, {"nn", 10}, {"da", 9}, {"fi", 17}, {"is", 14}};
    for (const auto& [code, count] : counts) {
        SCOPED_TRACE(code);
        EXPECT_EQ(fillers.value(code).size(), count);
    }
    EXPECT_FALSE(fillers.contains("nb"));
    EXPECT_EQ(fillers.value("sv").last(), "på nåt sätt");
    EXPECT_EQ(fillers.value("is").last(), "jæja");

    const auto& spoken = LanguageTables::spokenToWrittenRules();
    EXPECT_EQ(spoken.value("en").size(), 12);
    EXPECT_EQ(spoken.value("sv").size(), 10);
    for (const char* code : {"no", "nn", "da", "fi", "is"})
        EXPECT_EQ(spoken.value(code).size(), 6) << code;
    EXPECT_EQ(spoken.value("en").at(9).replacement, "\n\n");
    EXPECT_EQ(spoken.value("is").at(3).pattern, "\\bupphrópunarmerki\\b");

    const auto& emoji = LanguageTables::emojiPhraseRules();
    ASSERT_EQ(emoji.size(), 75);
    EXPECT_EQ(emoji.first().pattern, "\\bemoji\\s+thumbs?\\s*up\\b");
    EXPECT_EQ(emoji.at(16).replacement, QString::fromUtf16(u"\u2764\uFE0F"));
    EXPECT_EQ(emoji.at(71).pattern, "\\bemoji\\s+(?:brain|hjerne|hjärna|aivot|heili)\\b");
    EXPECT_EQ(emoji.at(71).replacement, QString::fromUtf16(u"\U0001F9E0"));
    EXPECT_EQ(emoji.last().replacement, QString::fromUtf16(u"\U0001F595"));

    const auto& pairs = LanguageTables::nynorskToBokmal();
    ASSERT_EQ(pairs.size(), 27);
    EXPECT_EQ(pairs.first().nynorsk, "ikkje");
    EXPECT_EQ(pairs.at(13).bokmal, "vært");
    EXPECT_EQ(pairs.last().bokmal, "begynner");
    EXPECT_EQ(LanguageTables::knownHallucinationPhrases().size(), 4);
}

TEST(LanguageTables, everyTextIsNfcAndEveryPatternCompiles)
{
    for (const QString& text : allTexts()) {
        EXPECT_TRUE(isNfc(text)) << text.toStdString();
        EXPECT_FALSE(text.contains('$')) << text.toStdString();
    }
    for (const auto& rule : LanguageTables::emojiPhraseRules())
        EXPECT_TRUE(compiles(rule.pattern)) << rule.pattern.toStdString();
    for (const auto& rules : LanguageTables::spokenToWrittenRules()) {
        for (const auto& rule : rules)
            EXPECT_TRUE(compiles(rule.pattern)) << rule.pattern.toStdString();
    }
}
