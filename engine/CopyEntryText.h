#pragma once

#include "engine/HistoryStore.h"

class Pasteboard;

// The "Copy" action of a history row (Home page and popover): the clipboard then holds the entry's
// text alone, as plain text. What it held before is not restored. Main thread (the clipboard's).
void copyEntryText(Pasteboard& pasteboard, const HistoryStore::Entry& entry);
