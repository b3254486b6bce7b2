#include "account/DictionaryMerge.h"

#include "account/SyncText.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

struct Word
{
    QString key; // NFC
    QString text; // as written
};

} // namespace

DictionaryMerge DictionaryMerge::merge(const QStringList& local, const QStringList& server, const QStringList& deleted)
{
    QList<Word> distinct;
    distinct.reserve(local.size() + server.size());
    QSet<QString> seen;
    seen.reserve(local.size() + server.size());
    const auto add = [&](const QString& text) {
        QString key = SyncText::nfc(text);
        if (seen.contains(key))
            return;
        seen.insert(key);
        distinct.append({std::move(key), text});
    };
    for (const QString& word : local)
        add(word);
    for (const QString& word : server)
        add(word);

    QSet<QString> tombstones;
    tombstones.reserve(deleted.size());
    for (const QString& word : deleted)
        tombstones.insert(SyncText::nfc(word));

    DictionaryMerge result;
    result.unionSize = distinct.size();
    result.tombstoneCount = tombstones.size();
    distinct.removeIf([&](const Word& word) { return tombstones.contains(word.key); });
    std::sort(distinct.begin(), distinct.end(),
              [](const Word& a, const Word& b) { return SyncText::codePointLess(a.key, b.key); });
    result.words.reserve(distinct.size());
    for (const Word& word : distinct)
        result.words.append(word.text);
    return result;
}
