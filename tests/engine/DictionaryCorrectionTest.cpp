#include "engine/DictionaryCorrection.h"

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/TextProcessor.h"
#include "platform/Defaults.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSettings.h"
#include "tests/support/TextForms.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class Correction : public testing::Test, protected TestSettings
{
protected:
    Correction()
        : correction(settings)
    { }

    DictionaryCorrection correction;
};

struct CorrectionCase
{
    const char* name;
    QStringList words;
    QString input;
    QString expected;
};

} // namespace

TEST_F(Correction, correctsNearMissesWithinTheLimit)
{
    const CorrectionCase cases[] = {
        {"storedCapitalIsUsed", {"Kubernetes"}, "we deploy on kubernetis today", "we deploy on Kubernetes today"},
        {"distanceZeroIsNeverACorrection", {"Bergen"}, "bergen", "bergen"},
        {"fourCharactersAreNeverCorrected", {"Oslo"}, "Olso", "Olso"},
        {"nordicLetter", {"Tromsø"}, "Tromso", "Tromsø"},
        {"trailingCommaPutBack", {"Bergen"}, "Bergn, ja", "Bergen, ja"},
        {"capitalsKept", {"Bergen"}, "BERGN", "BERGEN"},
        {"nordicCapitalsKept", {"Tromsø"}, "TROMSO", "TROMSØ"},
        {"openingBracketStaysInTheCore", {"Bergen"}, "(Bergn", "(Bergn"},
        {"earlierCandidateWinsATie", {"Bergen", "Borgen"}, "Bargen", "Bergen"},
        {"earlierCandidateWinsATieReversed", {"Borgen", "Bergen"}, "Bargen", "Borgen"},
        {"smallerDistanceWinsOverOrder", {"Stockholms", "Stockholm"}, "Stokholm", "Stockholm"},
        {"eightCharactersAllowTwo", {"Stockholm"}, "Stokholn", "Stockholm"},
        {"sevenCharactersAllowOne", {"Stockholm"}, "Stokhom", "Stokhom"},
        {"swappedLettersCountTwo", {"Trondheim"}, "Trondhiem", "Trondheim"},
        {"whiteSpaceBetweenTokensKept", {"Bergen"}, "til Bergn,\n\tog  hjem\n", "til Bergen,\n\tog  hjem\n"},
        {"leadingWhiteSpaceDropped", {"Bergen"}, "  hello world", "hello world"},
        {"onlyWhiteSpaceComesBackWhole", {"Bergen"}, "  \n ", "  \n "},
        {"emptyDictionaryKeepsTheText", {}, "  hello kubernetis", "  hello kubernetis"},
        {"emptyWordNeverMatches", {""}, "  hello world", "hello world"},
        {"emojiTailSetAside", {"Bergen"}, "Bergn🎉!", "Bergen🎉!"},
        {"emojiCountsAsOneCharacter", {"Bergen"}, "Berg👍🏽n", "Bergen"},
        {"decomposedSameWordIsNoCorrection", {"Malmö"}, decomposed("Malmö"), decomposed("Malmö")},
        {"decomposedNearMissCorrected", {"Malmö"}, decomposed("Malmå"), "Malmö"},
        {"decomposedFourCharactersNotCorrected", {"Åsene"}, decomposed("Åsen"), decomposed("Åsen")},
    };
    for (const CorrectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setDictionaryWords(c.words);
        EXPECT_EQ(correction.apply(c.input), c.expected);
    }
}

TEST_F(Correction, logsEachCorrection)
{
    settings.setDictionaryWords({"Kubernetes", "Bergen"});
    LogCapture log;
    EXPECT_EQ(correction.apply("kubernetis og BERGN."), "Kubernetes og BERGEN.");
    EXPECT_EQ(log.lines(),
              (QStringList{"📖 [Dict] Fuzzy corrected: 'kubernetis' → 'Kubernetes' (distance: 1)",
                           "📖 [Dict] Fuzzy corrected: 'BERGN' → 'BERGEN' (distance: 1)"}));
}

TEST_F(Correction, learnedWordNamesAreCandidatesAfterTheDictionary)
{
    standard.setString(Settings::learnedWordsKey, R"({"Borgen":["x"],"Kubernetes":[]})");
    EXPECT_EQ(correction.apply("kubernetis"), "Kubernetes");
    settings.setDictionaryWords({"Bergen"});
    EXPECT_EQ(correction.apply("Bargen"), "Bergen");
}

TEST_F(Correction, unreadableListsGiveNoCorrection)
{
    const char* const unreadable[] = {R"([{"word":"Kubernetes"},"bare"])", "[{", R"({"word":"Kubernetes"})"};
    for (const char* stored : unreadable) {
        SCOPED_TRACE(stored);
        standard.setString(Settings::dictionaryKey, stored);
        standard.setString(Settings::learnedWordsKey, R"(["Kubernetes"])");
        EXPECT_EQ(correction.apply("  kubernetis"), "  kubernetis");
    }
    standard.setInteger(Settings::dictionaryKey, 3);
    EXPECT_EQ(correction.apply("  kubernetis"), "  kubernetis");
}

TEST_F(Correction, readsTheListOnEveryCall)
{
    EXPECT_EQ(correction.apply("kubernetis"), "kubernetis");
    settings.setDictionaryWords({"Kubernetes"});
    EXPECT_EQ(correction.apply("kubernetis"), "Kubernetes");
    settings.setDictionaryWords({});
    EXPECT_EQ(correction.apply("kubernetis"), "kubernetis");
    standard.setString(Settings::learnedWordsKey, R"({"Kubernetes":[]})");
    EXPECT_EQ(correction.apply("kubernetis"), "Kubernetes");
}

TEST_F(Correction, hugeInputFinishes)
{
    QStringList words;
    for (int i = 0; i < 1000; ++i)
        words.append(QStringLiteral("Ordliste%1").arg(i));
    settings.setDictionaryWords(words);
    QString text;
    while (text.size() < 1000000)
        text += QStringLiteral("deploy design Ordbokxyz1 today blåbærsyltetøy ");
    EXPECT_EQ(correction.apply(text), text);

    const QString oneToken(1000000, u'x');
    EXPECT_EQ(correction.apply(oneToken), oneToken);
    const QString blank(1000000, u' ');
    EXPECT_EQ(correction.apply(blank), blank);
}

namespace {

// A word made of characters drawn from a small alphabet, so that near-misses are frequent.
struct Word
{
    QStringList characters;
    QString text() const { return characters.join(QString()); }
};

const QStringList& alphabet()
{
    static const QStringList letters{"a", "b", "e", "r", "g", "n", "ø", "å", decomposed("å"), "E", "Ø", "N"};
    return letters;
}

QString randomCharacter(std::mt19937& random)
{
    return alphabet()[std::uniform_int_distribution<int>(0, int(alphabet().size()) - 1)(random)];
}

Word randomWord(std::mt19937& random)
{
    Word word;
    for (int i = std::uniform_int_distribution(3, 11)(random); i > 0; --i)
        word.characters.append(randomCharacter(random));
    return word;
}

// Up to three random insertions, deletions or substitutions.
Word nearMiss(Word word, std::mt19937& random)
{
    for (int edits = int(random() % 4); edits > 0 && !word.characters.isEmpty(); --edits) {
        const qsizetype at = qsizetype(random() % word.characters.size());
        switch (random() % 3) {
        case 0:
            word.characters.insert(at, randomCharacter(random));
            break;
        case 1:
            word.characters.removeAt(at);
            break;
        default:
            word.characters[at] = randomCharacter(random);
        }
    }
    return word;
}

// The correction as the rules state it, with a full distance for every candidate within length 2.
QString referenceCorrection(const QList<Word>& tokens, const QList<Word>& candidates)
{
    QStringList out;
    for (const Word& token : tokens) {
        QStringList coreCharacters = token.characters;
        QString tail;
        while (!coreCharacters.isEmpty() && coreCharacters.last() == u",") {
            coreCharacters.removeLast();
            tail += u',';
        }
        const QString core = coreCharacters.join(QString());
        const int characters = int(coreCharacters.size());
        int best = std::numeric_limits<int>::max();
        const Word* chosen = nullptr;
        const int limit = std::min(characters < 8 ? 1 : 2, characters / 4);
        for (const Word& candidate : candidates) {
            if (characters < 5 || std::abs(int(candidate.characters.size()) - characters) > 2)
                continue;
            const int d = TextProcessor::levenshteinDistance(core, candidate.text());
            if (d >= 1 && d <= limit && d < best) {
                best = d;
                chosen = &candidate;
            }
        }
        if (!chosen) {
            out.append(token.text());
            continue;
        }
        const bool capitals = core == core.toUpper() && core != core.toLower();
        out.append((capitals ? chosen->text().toUpper() : chosen->text()) + tail);
    }
    return out.join(u' ');
}

} // namespace

TEST_F(Correction, matchesTheRulesOnRandomNearMisses)
{
    std::mt19937 random(20261218);
    int corrected = 0;
    for (int round = 0; round < 20; ++round) {
        QList<Word> candidates;
        QStringList words;
        for (int i = 0; i < 40; ++i) {
            candidates.append(randomWord(random));
            words.append(candidates.last().text());
        }
        settings.setDictionaryWords(words);
        QList<Word> tokens;
        QStringList texts;
        for (int i = 0; i < 60; ++i) {
            Word token = nearMiss(candidates[qsizetype(random() % candidates.size())], random);
            if (random() % 3 == 0)
                token.characters.append(",");
            if (token.characters.isEmpty())
                token = randomWord(random);
            if (random() % 4 == 0) { // a word in capitals
                for (QString& character : token.characters)
                    character = character.toUpper();
            }
            tokens.append(token);
            texts.append(token.text());
        }
        const QString expected = referenceCorrection(tokens, candidates);
        EXPECT_EQ(correction.apply(texts.join(u' ')), expected);
        corrected += expected != texts.join(u' ');
    }
    EXPECT_GT(corrected, 0); // the rounds must exercise corrections, or they prove nothing
}

TEST(LevenshteinDistance, countsUserPerceivedCharactersIgnoringCase)
{
    const struct
    {
        const char* name;
        QString a;
        QString b;
        int distance;
    } cases[] = {
        {"bothEmpty", "", "", 0},
        {"oneEmpty", "", "Bergen", 6},
        {"classic", "kitten", "sitting", 3},
        {"caseIgnored", "BERGEN", "bergen", 0},
        {"swapIsTwo", "Trondhiem", "Trondheim", 2},
        {"decomposedEqualsComposed", decomposed("blåbær"), "blåbær", 0},
        {"emojiWithSkinToneIsOneCharacter", "👍🏽", "👍", 1},
        {"nordicCase", "ÆRØ", "ærø", 0},
        {"symmetricInsertion", "lawn", "flaw", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextProcessor::levenshteinDistance(c.a, c.b), c.distance);
        EXPECT_EQ(TextProcessor::levenshteinDistance(c.b, c.a), c.distance);
    }
}

TEST_F(Correction, pipelineCorrectsBeforeExpanding)
{
    TextProcessor processor(settings);
    settings.setDictionaryWords({"Kubernetes"});
    settings.setSnippets({{"", "Kubernetes", "K8s"}});
    EXPECT_EQ(processor.expandSnippets(processor.applyDictionary("on kubernetis")), "on K8s");
}
