#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The fixed vocabulary of the local clean-up. Order matters everywhere: earlier rules fire first.
// All texts are NFC. Patterns are ICU regular expressions applied case-insensitively.
struct LanguageTables
{
    struct Rule
    {
        QString pattern;
        QString replacement; // a replacement template; none holds "$" or "\"
    };
    struct WordPair
    {
        QString nynorsk;
        QString bokmal;
    };

    static const QStringList& universalHesitations();
    static const QHash<QString, QStringList>& fillersByLang();
    static const QHash<QString, QList<Rule>>& spokenToWrittenRules();
    static const QList<Rule>& emojiPhraseRules();
    static const QList<WordPair>& nynorskToBokmal();
    static const QStringList& knownHallucinationPhrases();

    // Codes compared with the lower-cased detected language.
    static const QStringList& norwegianOrSwedishCodes(); // no, nb, nn, sv
    static const QStringList& fillerSafeCodes();         // no, nb, nn, da, sv
    static const QStringList& norwegianCodes();          // no, nb, nn
    static const QStringList& bokmalPrimaryCodes();      // nb, no
    // Languages that own a word that an English-only rule would damage ("er", "i").
    static const QStringList& nordicWordCodes(); // no, nb, nn, da, sv, is
};
