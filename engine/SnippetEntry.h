#pragma once

#include <QString>

// One snippet: a spoken trigger and the text that replaces it.
struct SnippetEntry
{
    QString id; // upper-case UUID text; may be empty for entries read without one
    QString trigger;
    QString expansion;

    bool operator==(const SnippetEntry&) const = default;
};
