#include "engine/CopyEntryText.h"

#include "tests/support/FakePasteboard.h"

#include <gtest/gtest.h>

TEST(CopyEntryText, theClipboardHoldsTheEntryTextAlone)
{
    FakePasteboard pasteboard;
    pasteboard.setItems({{"text/html", "<b>gammel</b>"}, {"text/plain", "gammel"}});
    const HistoryStore::Entry entry{"5E0B3C1A-0000-4000-8000-000000000001", "Hei, vi ses på fredag kl. 14.\nMvh Åse",
                                    QDateTime::currentDateTimeUtc(), 3.5};
    copyEntryText(pasteboard, entry);
    EXPECT_EQ(pasteboard.items(), (QList<Pasteboard::Item>{{"text/plain", entry.text.toUtf8()}}));
}
