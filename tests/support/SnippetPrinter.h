#pragma once

#include "engine/SnippetEntry.h"

#include <ostream>

// Lets failures print snippets as {id, trigger, expansion}.
inline void PrintTo(const SnippetEntry& entry, std::ostream* out)
{
    *out << "{" << entry.id.toStdString() << ", " << entry.trigger.toStdString() << ", "
         << entry.expansion.toStdString() << "}";
}
