#include "engine/HintPrompt.h"

#include "engine/Format.h"
#include "engine/LanguageHintWords.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/UnicodeText.h"

#include <QSet>

#include <unicode/uchar.h>

#include <algorithm>

namespace {

// Code points of the canonical composition: the order of text that looks the same is the same.
QList<uint> sortKey(const QString& word)
{
    return UnicodeText::fromIcu(UnicodeText::composed(UnicodeText::toIcu(word))).toUcs4();
}

QStringList sortedByCodePoints(const QSet<QString>& words)
{
    QList<std::pair<QList<uint>, QString>> keyed;
    keyed.reserve(words.size());
    for (const QString& word : words)
        keyed.append({sortKey(word), word});
    std::sort(keyed.begin(), keyed.end()); // the text itself breaks ties between equivalent spellings
    QStringList sorted;
    sorted.reserve(keyed.size());
    for (const auto& entry : keyed)
        sorted.append(entry.second);
    return sorted;
}

bool isHorizontalSpace(char32_t c)
{
    return c == U'\t' || u_charType(UChar32(c)) == U_SPACE_SEPARATOR;
}

QStringList splitAt(const QString& text, bool (*isSeparator)(char32_t))
{
    QStringList pieces;
    QString piece;
    for (char32_t c : text.toUcs4()) {
        if (isSeparator(c)) {
            if (!piece.isEmpty())
                pieces.append(piece);
            piece.clear();
        } else {
            piece.append(QString::fromUcs4(&c, 1));
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces;
}

QString lowerCased(const QString& word)
{
    return UnicodeText::fromIcu(UnicodeText::lowerCased(UnicodeText::toIcu(word)));
}

bool isLong(const QString& word)
{
    return UnicodeText::characterCount(UnicodeText::toIcu(word)) >= 4;
}

QSet<QString> longPromptWords(const QString& prompt)
{
    QSet<QString> words;
    for (const QString& piece : prompt.split(QLatin1Char(','))) {
        for (const QString& word : splitAt(piece, isHorizontalSpace)) {
            const QString lower = lowerCased(word);
            if (isLong(lower))
                words.insert(lower);
        }
    }
    return words;
}

bool decide(qsizetype n, qsizetype m, double ratio)
{
    if (n == 1)
        return false;
    if (n == 2)
        return ratio >= 1.0;
    if (n <= 4)
        return ratio >= 0.5 && m >= 2;
    return ratio >= 0.75 && m >= 3;
}

} // namespace

HintPrompt::HintPrompt(const Settings& settings)
    : m_settings(settings)
{ }

TranscriptionOptions HintPrompt::makeTranscriptionOptions() const
{
    TranscriptionOptions options;
    options.language = m_settings.primaryLanguage();
    options.languages = m_settings.selectedLanguages();
    options.prompt = buildHintPrompt(options.languageCodes());
    return options;
}

std::optional<QString> HintPrompt::buildHintPrompt(const QStringList& languages) const
{
    const QSet<QString> selected = LanguageHintWords::hintWords(languages);
    const QSet<QString>& builtIn = LanguageHintWords::allLanguageHintWords();
    QSet<QString> words;
    for (const QString& word : m_settings.dictionaryWords()) {
        if (!builtIn.contains(word) || selected.contains(word))
            words.insert(word);
    }
    for (const QString& word : m_settings.learnedWords())
        words.insert(word);
    if (words.size() < 3)
        return std::nullopt;
    const QStringList sorted = sortedByCodePoints(words);
    logLine(QStringLiteral("🎙️ [Prompt] ") + QString::number(sorted.size())
            + QStringLiteral(" hint words for languages: ") + languages.join(QStringLiteral(", ")));
    return sorted.join(QStringLiteral(", "));
}

bool HintPrompt::isHallucination(const QString& text, const std::optional<QString>& prompt)
{
    if (!prompt || prompt->isEmpty())
        return false;
    const QSet<QString> promptWords = longPromptWords(*prompt);
    if (promptWords.isEmpty())
        return false;

    QList<uint> scalars = text.toUcs4();
    for (uint& scalar : scalars)
        scalar = scalarOrSpace(scalar);
    QStringList words;
    for (const QString& word :
         splitOnWhitespace(QString::fromUcs4(reinterpret_cast<const char32_t*>(scalars.constData()), scalars.size()))) {
        const QString lower = lowerCased(word);
        if (!lower.isEmpty())
            words.append(lower);
    }
    const qsizetype n = words.size();
    if (n == 0)
        return false;

    QStringList matched;
    for (const QString& word : words) {
        if (isLong(word) && promptWords.contains(word))
            matched.append(word);
    }
    const qsizetype m = matched.size();
    const double ratio = double(m) / double(n);
    const bool detected = decide(n, m, ratio);
    logLine(QStringLiteral("🎙️ [Hallucination] ") + QString::number(m) + QLatin1Char('/') + QString::number(n)
            + QStringLiteral(" long words match (") + formatFixed(ratio * 100.0, 0) + QStringLiteral("%) detected=")
            + (detected ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(" matched=")
            + matched.join(QLatin1Char(',')));
    return detected;
}

char32_t HintPrompt::scalarOrSpace(char32_t scalar)
{
    const bool digit = scalar >= U'0' && scalar <= U'9';
    return digit || u_hasBinaryProperty(UChar32(scalar), UCHAR_ALPHABETIC) ? scalar : U' ';
}

QStringList HintPrompt::splitOnWhitespace(const QString& text)
{
    return splitAt(text, [](char32_t c) { return bool(u_isUWhiteSpace(UChar32(c))); });
}
