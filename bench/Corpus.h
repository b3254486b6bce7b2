#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

// The benchmark corpus of dictations, and the language list they are cleaned with.
struct Dictation
{
    QString text;
    QString language; // the language the dictation is written in, as the service would detect it
};

// Corpus format: one dictation per line, "<language code>\t<text>", where the two characters "\n"
// in the text stand for a line feed; lines without a code are skipped.
inline std::vector<Dictation> loadCorpus(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<Dictation> corpus;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype tab = line.indexOf(u'\t');
        if (tab <= 0)
            continue;
        QString text = line.mid(tab + 1);
        text.replace(QLatin1String("\\n"), QLatin1String("\n"));
        corpus.push_back({text, line.left(tab)});
    }
    return corpus;
}

inline const QStringList& defaultLanguages()
{
    static const QStringList languages{"no", "sv", "da", "fi", "en"};
    return languages;
}
