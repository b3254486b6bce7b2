#include "engine/TranscriptionOptions.h"

namespace {

// Spaces, tabs and the other space separators; line breaks are kept.
bool isHorizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmedHorizontally(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHorizontalSpace(text.at(start)))
        ++start;
    while (end > start && isHorizontalSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QStringList TranscriptionOptions::splitLanguageCodes(const QString& joined)
{
    QStringList codes;
    for (const QString& piece : joined.split(QLatin1Char(',')))
        codes.append(trimmedHorizontally(piece));
    return codes;
}
