#include "engine/CopyEntryText.h"

#include "platform/Pasteboard.h"

void copyEntryText(Pasteboard& pasteboard, const HistoryStore::Entry& entry)
{
    // Setting the items replaces every earlier representation, which is the clear before the write.
    pasteboard.setItems({{QStringLiteral("text/plain"), entry.text.toUtf8()}});
}
