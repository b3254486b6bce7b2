#include "pages/HistoryEntryActions.h"

#include "engine/CopyEntryText.h"
#include "ui/Icons.h"
#include "ui/Palette.h"

#include <QMenu>

using namespace Qt::StringLiterals;

namespace HistoryEntryActions {

void deleteEntry(HistoryStore& history, const HistoryStore::Entry& entry)
{
    QList<HistoryStore::Entry> entries = history.entries();
    removeHistoryEntries(entries, entry.id);
    history.setEntries(entries);
    history.save();
}

QMenu* contextMenu(const HistoryStore::Entry& entry, HistoryStore& history, Pasteboard& pasteboard, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->addAction(Icons::icon(u"doc.on.doc"_s, Palette::textPrimary()), u"Copy"_s, menu,
                    [&pasteboard, entry] { copyEntryText(pasteboard, entry); });
    menu->addAction(Icons::icon(u"trash"_s, Palette::textPrimary()), u"Delete"_s, menu,
                    [&history, entry] { deleteEntry(history, entry); });
    return menu;
}

} // namespace HistoryEntryActions
