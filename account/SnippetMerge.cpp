#include "account/SnippetMerge.h"

#include "account/SyncText.h"
#include "engine/UnicodeText.h"

#include <QHash>

#include <algorithm>

namespace {

struct Merged
{
    QString sortKey; // the trigger in NFC
    SnippetEntry entry;
};

} // namespace

QString SnippetMerge::mergeKey(const QString& trigger)
{
    return SyncText::nfc(UnicodeText::fromIcu(UnicodeText::lowerCased(UnicodeText::toIcu(trigger))));
}

QList<SnippetEntry> SnippetMerge::merge(const QList<SnippetEntry>& local, const QList<SnippetEntry>& server,
                                        const std::function<QString()>& newId)
{
    QList<Merged> merged;
    merged.reserve(local.size() + server.size());
    QHash<QString, qsizetype> indexOfKey;
    indexOfKey.reserve(local.size() + server.size());
    for (const SnippetEntry& entry : local) {
        const QString key = mergeKey(entry.trigger);
        SnippetEntry kept = entry;
        if (kept.id.isEmpty())
            kept.id = newId();
        if (const auto found = indexOfKey.constFind(key); found != indexOfKey.cend()) {
            merged[*found] = {SyncText::nfc(entry.trigger), std::move(kept)};
            continue;
        }
        indexOfKey.insert(key, merged.size());
        merged.append({SyncText::nfc(entry.trigger), std::move(kept)});
    }
    for (const SnippetEntry& entry : server) {
        const QString key = mergeKey(entry.trigger);
        if (indexOfKey.contains(key))
            continue;
        indexOfKey.insert(key, merged.size());
        merged.append({SyncText::nfc(entry.trigger), SnippetEntry{newId(), entry.trigger, entry.expansion}});
    }
    std::sort(merged.begin(), merged.end(),
              [](const Merged& a, const Merged& b) { return SyncText::codePointLess(a.sortKey, b.sortKey); });
    QList<SnippetEntry> result;
    result.reserve(merged.size());
    for (Merged& item : merged)
        result.append(std::move(item.entry));
    return result;
}
