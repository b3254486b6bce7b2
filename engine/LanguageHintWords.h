#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// Built-in vocabulary per language code: names, places, slang, intensifiers and swear words, loan slang
// and company names. The hint prompt uses it only to decide which of the user's dictionary words belong
// to a language the user has not chosen; these words never enter the prompt themselves. Matching is
// exact and case-sensitive. Built once, on first use; safe to read from any thread afterwards.
namespace LanguageHintWords {

// Code to set: "da", "no", "nb" (the same set as "no"), "sv", "fi", "is", "nn". There is none for "en".
const QHash<QString, QSet<QString>>& languageHintWords();

// The union of every set.
const QSet<QString>& allLanguageHintWords();

// The union of the sets of `codes`; codes without a set, empty ones included, add nothing.
QSet<QString> hintWords(const QStringList& codes);

} // namespace LanguageHintWords
