#pragma once

#include "engine/SnippetEntry.h"

#include <QList>

#include <functional>

// The local snippets joined with the service's, one per merge key (the trigger lower-cased, compared
// as canonically equivalent text). Of several local snippets with one key the last in stored order
// stays; a local snippet always wins over the service's; of several service snippets the first wins.
struct SnippetMerge
{
    // Sorted by trigger as written, in code-point order of its composed form. A snippet whose key was
    // local keeps its local id (so an edit open on it still finds it); one new from the service, or a
    // local one without an id, gets `newId()`. The ids of `server` are not read.
    static QList<SnippetEntry> merge(const QList<SnippetEntry>& local, const QList<SnippetEntry>& server,
                                     const std::function<QString()>& newId);

    static QString mergeKey(const QString& trigger);
};
