#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What one transcription request asks the service for.
struct TranscriptionOptions
{
    QString language = QStringLiteral("no"); // primary language code
    QString languages = QStringLiteral("no,sv,da,fi,en"); // the codes as stored, joined with ","
    std::optional<QString> prompt; // the hint prompt; nullopt when there is none

    // `languages` split at every comma, each code trimmed of horizontal white space; empty codes stay.
    QStringList languageCodes() const { return splitLanguageCodes(languages); }
    static QStringList splitLanguageCodes(const QString& joined);
};
