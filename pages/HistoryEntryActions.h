#pragma once

#include "engine/HistoryStore.h"

class Pasteboard;
class QMenu;
class QWidget;

// What a history row offers, on the Home page and in the popover alike. Main thread.
namespace HistoryEntryActions {

// Removes every entry with the row's id from the history and saves it at once.
void deleteEntry(HistoryStore& history, const HistoryStore::Entry& entry);
// The row's menu, "Copy" then "Delete", neither asking first; owned by `parent`.
QMenu* contextMenu(const HistoryStore::Entry& entry, HistoryStore& history, Pasteboard& pasteboard, QWidget* parent);

} // namespace HistoryEntryActions
