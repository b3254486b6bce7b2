#include "account/DictionaryMerge.h"

#include "account/SyncText.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QString composedAa = QStringLiteral("\u00E5l"); // "ål", å as one code point
const QString decomposedAa = QStringLiteral("a\u030Al"); // "ål", a + combining ring

} // namespace

TEST(DictionaryMerge, unionLessTombstonesInCodePointOrder)
{
    struct Case
    {
        const char* name;
        QStringList local, server, deleted, expected;
        qsizetype unionSize, tombstoneCount;
    };
    const QList<Case> cases{
        {"caseSensitiveUnion", {"b", "A"}, {"a", "b"}, {}, {"A", "a", "b"}, 3, 0},
        {"tombstoneBeatsLocalWord", {"x"}, {}, {"x"}, {}, 1, 1},
        {"localDuplicatesCollapse", {"a", "a"}, {}, {}, {"a"}, 1, 0},
        {"tombstoneNotInUnionStillCounts", {"a"}, {}, {"y", "y"}, {"a"}, 1, 1},
        {"upperAsciiBeforeLower", {"apple", "Zebra"}, {}, {}, {"Zebra", "apple"}, 2, 0},
        {"nordicLettersAfterZInCodePointOrder",
         {QStringLiteral("ø"), QStringLiteral("æ"), QStringLiteral("å"), "z"},
         {},
         {},
         {"z", QStringLiteral("å"), QStringLiteral("æ"), QStringLiteral("ø")},
         4,
         0},
        {"nothingTrimmed", {" a", "a"}, {"a "}, {}, {" a", "a", "a "}, 3, 0},
        {"emptyWordIsAWord", {""}, {"b"}, {}, {"", "b"}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DictionaryMerge merged = DictionaryMerge::merge(c.local, c.server, c.deleted);
        EXPECT_EQ(merged.words, c.expected);
        EXPECT_EQ(merged.unionSize, c.unionSize);
        EXPECT_EQ(merged.tombstoneCount, c.tombstoneCount);
    }
}

TEST(DictionaryMerge, canonicallyEquivalentWordsAreOneWord)
{
    // The first one met is kept as written, local before server.
    DictionaryMerge merged = DictionaryMerge::merge({decomposedAa}, {composedAa}, {});
    EXPECT_EQ(merged.words, QStringList{decomposedAa});
    EXPECT_EQ(merged.unionSize, 1);

    // A composed tombstone removes a decomposed local word.
    merged = DictionaryMerge::merge({decomposedAa, "b"}, {}, {composedAa});
    EXPECT_EQ(merged.words, QStringList{"b"});
    EXPECT_EQ(merged.tombstoneCount, 1);

    // Decomposed and composed tombstones are one tombstone.
    EXPECT_EQ(DictionaryMerge::merge({}, {}, {composedAa, decomposedAa}).tombstoneCount, 1);
}

TEST(DictionaryMerge, decomposedWordSortsByItsComposedForm)
{
    // "a\u030A" starts with 'a' as UTF-16 and as code points, but its composed form is å, after z.
    const DictionaryMerge merged = DictionaryMerge::merge({decomposedAa, "z", "b"}, {}, {});
    EXPECT_EQ(merged.words, (QStringList{"b", "z", decomposedAa}));
}

TEST(SyncText, ordersByCodePointNotByUtf16Unit)
{
    // U+1F600 is a surrogate pair (0xD83D...) which sorts below U+FFFD as UTF-16 units.
    const QString emoji = QStringLiteral("\U0001F600");
    const QString replacement = QStringLiteral("\uFFFD");
    EXPECT_TRUE(SyncText::codePointLess(replacement, emoji));
    EXPECT_FALSE(SyncText::codePointLess(emoji, replacement));
    EXPECT_LT(replacement.toUcs4(), emoji.toUcs4());
    EXPECT_EQ(DictionaryMerge::merge({emoji, replacement}, {}, {}).words, (QStringList{replacement, emoji}));
}

TEST(SyncText, agreesWithComparingCodePointArrays)
{
    const QStringList texts{"",
                            "a",
                            "ab",
                            "B",
                            QStringLiteral("\u00E5"),
                            QStringLiteral("\u00E6"),
                            QStringLiteral("\uD7FF"),
                            QStringLiteral("\uE000"),
                            QStringLiteral("\uFFFF"),
                            QStringLiteral("\U00010000"),
                            QStringLiteral("\U0001F600x"),
                            QStringLiteral("\U0001F600")};
    for (const QString& a : texts) {
        for (const QString& b : texts) {
            SCOPED_TRACE(a.toStdString() + " vs " + b.toStdString());
            EXPECT_EQ(SyncText::codePointLess(a, b), a.toUcs4() < b.toUcs4());
        }
    }
}
