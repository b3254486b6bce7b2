#include "platform/x11/QtPasteboard.h"

#include "tests/platform/x11/X11TestDisplay.h"
#include "tests/support/PasteTargetProcess.h"
#include "tests/support/PasteboardPrinter.h"
#include "tests/support/QtPrinters.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using Item = Pasteboard::Item;

class QtPasteboardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        VUMO_REQUIRE_X11_TEST_DISPLAY();
        pasteboard = std::make_unique<QtPasteboard>();
        ASSERT_TRUE(target.start(QStringLiteral(VUMO_PASTE_TARGET), x11TestDisplay()));
    }

    std::unique_ptr<QtPasteboard> pasteboard;
    PasteTargetProcess target;
};

} // namespace

TEST_F(QtPasteboardTest, readsAnotherApplicationsContentWithoutTheMetaTargets)
{
    const qint64 before = pasteboard->changeCount();
    ASSERT_TRUE(target.copyRich());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pasteboard->changeCount() > before; }, 5000));
    EXPECT_EQ(pasteboard->changeCount(), before + 1);
    EXPECT_EQ(pasteboard->items(), PasteTargetProcess::richItems());
}

TEST_F(QtPasteboardTest, contentTakenFromUsIsReadWithoutQtsImageTypeBeforeQtHearsOfIt)
{
    pasteboard->setItems({{QStringLiteral("text/plain"), QByteArray("ours")}});
    ASSERT_TRUE(target.copyRich()); // our event loop has not run since: Qt still thinks it is ours
    EXPECT_EQ(pasteboard->items(), PasteTargetProcess::richItems());
}

TEST_F(QtPasteboardTest, ourContentReachesOtherApplicationsAndCountsOnce)
{
    const QList<Item> text{{QStringLiteral("text/plain"), QStringLiteral("blåbær 😀").toUtf8()}};
    const QList<QList<Item>> writes{PasteTargetProcess::richItems(), text, {}};
    const qint64 before = pasteboard->changeCount();
    for (const QList<Item>& items : writes) {
        SCOPED_TRACE(items.size());
        pasteboard->setItems(items);
        EXPECT_EQ(target.dump(), items);
    }
    EXPECT_EQ(pasteboard->changeCount(), before + writes.size()) << "our own writes are counted once each";
}

TEST_F(QtPasteboardTest, thePrimarySelectionIsAPasteboardOfItsOwn)
{
    QtPasteboard selection(QClipboard::Selection);
    const qint64 clipboardBefore = pasteboard->changeCount();
    const qint64 selectionBefore = selection.changeCount();
    ASSERT_TRUE(target.copyRich());
    ASSERT_TRUE(target.selectText(QStringLiteral("markert")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return selection.changeCount() > selectionBefore; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pasteboard->changeCount() > clipboardBefore; }, 5000));
    EXPECT_EQ(selection.changeCount(), selectionBefore + 1);
    EXPECT_EQ(pasteboard->changeCount(), clipboardBefore + 1);
    EXPECT_EQ(selection.items(), (QList<Item>{{"text/plain", "markert"}}));

    const QList<Item> text{{QStringLiteral("text/plain"), QStringLiteral("blåbær 😀").toUtf8()}};
    selection.setItems(text);
    EXPECT_EQ(target.dumpSelection(), text);
    EXPECT_EQ(target.dump(), PasteTargetProcess::richItems());
    EXPECT_EQ(selection.changeCount(), selectionBefore + 2);
}
