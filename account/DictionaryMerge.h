#pragma once

#include <QStringList>

// The union of the local and the service's dictionary, less the words deleted elsewhere (tombstones).
// Words are the same when canonically equivalent (case and spaces count); of equivalent words the first
// met is kept as written, local before server. A tombstone always wins over a local word.
struct DictionaryMerge
{
    QStringList words; // distinct, in code-point order of their composed form
    qsizetype unionSize = 0; // distinct words before the tombstones were applied
    qsizetype tombstoneCount = 0; // distinct tombstones, whether or not they removed a word

    static DictionaryMerge merge(const QStringList& local, const QStringList& server, const QStringList& deleted);
};
