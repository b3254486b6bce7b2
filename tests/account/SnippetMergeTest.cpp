#include "account/SnippetMerge.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/SnippetPrinter.h"

#include <gtest/gtest.h>

namespace {

SnippetEntry pair(const QString& trigger, const QString& expansion)
{
    return {QString(), trigger, expansion};
}

// Triggers and expansions only.
QList<SnippetEntry> withoutIds(QList<SnippetEntry> entries)
{
    for (SnippetEntry& entry : entries)
        entry.id.clear();
    return entries;
}

struct Ids
{
    int made = 0;
    QString operator()() { return QStringLiteral("NEW-") + QString::number(++made); }
};

} // namespace

TEST(SnippetMerge, oneSnippetPerLowerCasedTriggerLocalWins)
{
    struct Case
    {
        const char* name;
        QList<SnippetEntry> local, server, expected;
    };
    const QList<Case> cases{
        {"lastLocalOfOneKeyStays", {pair("Hi", "A"), pair("hi", "B")}, {}, {pair("hi", "B")}},
        {"localBeatsServer",
         {pair("brb", "be right back")},
         {pair("BRB", "something else"), pair("omw", "on my way")},
         {pair("brb", "be right back"), pair("omw", "on my way")}},
        {"firstServerOfOneKeyWins", {}, {pair("x", "one"), pair("X", "two")}, {pair("x", "one")}},
        {"sortedByTriggerAsWritten", {pair("abc", "1")}, {pair("Zed", "2")}, {pair("Zed", "2"), pair("abc", "1")}},
        {"nordicCaseFolds",
         {pair(QStringLiteral("Østen"), "1")},
         {pair(QStringLiteral("østen"), "2")},
         {pair(QStringLiteral("Østen"), "1")}},
        {"canonicallyEquivalentTriggersAreOneKey",
         {pair(QStringLiteral("\u00C5s"), "1")},
         {pair(QStringLiteral("a\u030As"), "2")},
         {pair(QStringLiteral("\u00C5s"), "1")}},
        {"nothingTrimmed", {pair("brb ", "1")}, {pair("brb", "2")}, {pair("brb", "2"), pair("brb ", "1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withoutIds(SnippetMerge::merge(c.local, c.server, Ids())), c.expected);
    }
}

TEST(SnippetMerge, localSnippetsKeepTheirIdsNewOnesGetFreshIds)
{
    const QList<SnippetEntry> local{{"L1", "brb", "be right back"}, {"", "ty", "thank you"}};
    const QList<SnippetEntry> server{{"S1", "BRB", "other"}, {"S2", "omw", "on my way"}};
    const QList<SnippetEntry> merged = SnippetMerge::merge(local, server, Ids());
    const QList<SnippetEntry> expected{
        {"L1", "brb", "be right back"}, {"NEW-2", "omw", "on my way"}, {"NEW-1", "ty", "thank you"}};
    EXPECT_EQ(merged, expected);

    // Merging again with nothing changed keeps every id.
    EXPECT_EQ(SnippetMerge::merge(merged, server, Ids()), merged);
}

TEST(SnippetMerge, laterLocalDuplicateKeepsItsOwnId)
{
    const QList<SnippetEntry> merged = SnippetMerge::merge({{"A", "Hi", "a"}, {"B", "hi", "b"}}, {}, Ids());
    EXPECT_EQ(merged, (QList<SnippetEntry>{{"B", "hi", "b"}}));
}
