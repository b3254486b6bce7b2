#include "engine/TextInserter.h"

#include "engine/Log.h"
#include "tests/support/FakeKeystrokeSender.h"
#include "tests/support/FakePasteboard.h"
#include "tests/support/FakeWorkspace.h"
#include "tests/support/PasteboardPrinter.h"
#include "tests/support/QtPrinters.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Item = Pasteboard::Item;
using Shortcut = KeystrokeSender::Shortcut;

class TextInserterTest : public testing::Test
{
protected:
    // Timers of the same length fire in the order they were started, so this one runs just after
    // the inserter's restore.
    void waitPastRestore()
    {
        bool due = false;
        QTimer::singleShot(TextInserter::restoreDelayMs, [&] { due = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return due; }, 5000));
    }

    FakePasteboard pasteboard;
    FakePasteboard primarySelection;
    FakeKeystrokeSender keystrokes;
    FakeWorkspace workspace;
    TextInserter inserter{pasteboard, primarySelection, keystrokes, workspace};
};

} // namespace

TEST_F(TextInserterTest, pastesExactlyTheTextThenPutsTheOldContentBack)
{
    pasteboard.setItems({{"text/html", "<i>old</i>"}, {"text/plain", "old"}});
    QList<Item> atPaste;
    keystrokes.onPaste = [&] { atPaste = pasteboard.items(); };

    const QString text = QStringLiteral("  Hei på deg 😀\n");
    inserter.insertText(text);

    EXPECT_EQ(keystrokes.pastes, 1);
    EXPECT_EQ(atPaste, (QList<Item>{{"text/plain", text.toUtf8()}}));
    EXPECT_EQ(pasteboard.items(), atPaste) << "restored too early";
    waitPastRestore();
    EXPECT_EQ(pasteboard.items(), (QList<Item>{{"text/html", "<i>old</i>"}, {"text/plain", "old"}}));
}

TEST_F(TextInserterTest, restoresSnapshotsByTheirRules)
{
    struct Case
    {
        const char* name;
        QList<Item> before;
        QList<Item> after;
    };
    const Case cases[] = {
        {"emptyStaysEmpty", {}, {}},
        {"itemsWithoutDataAreLeftOut", {{"text/plain", "kept"}, {"image/png", ""}}, {{"text/plain", "kept"}}},
        {"nothingButEmptyItemsLeavesItEmpty", {{"text/plain", ""}}, {}},
        {"aLaterPairOfTheSameTypeWins",
         {{"text/plain", "first"}, {"text/html", "<b>x</b>"}, {"text/plain", "second"}},
         {{"text/plain", "second"}, {"text/html", "<b>x</b>"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pasteboard.setItems(c.before);
        inserter.insertText(QStringLiteral("dictated"));
        waitPastRestore();
        EXPECT_EQ(pasteboard.items(), c.after);
    }
}

TEST_F(TextInserterTest, aCopyWithinTheDelayIsKept)
{
    pasteboard.setItems({{"text/plain", "old"}});
    inserter.insertText(QStringLiteral("dictated"));
    pasteboard.copyFromOtherApp(QStringLiteral("mine"));
    const int writes = pasteboard.setItemsCalls;

    waitPastRestore();
    EXPECT_EQ(pasteboard.items(), (QList<Item>{{"text/plain", "mine"}}));
    EXPECT_EQ(pasteboard.setItemsCalls, writes);
}

TEST_F(TextInserterTest, aKeystrokeThatCannotBeMadeIsLoggedAndTheClipboardStillComesBack)
{
    LogCapture log;
    keystrokes.failing = true;
    pasteboard.setItems({{"text/plain", "old"}});

    inserter.insertText(QStringLiteral("dictated"));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("🎙️ [Insert] Failed to create CGEvent")});
    waitPastRestore();
    EXPECT_EQ(pasteboard.items(), (QList<Item>{{"text/plain", "old"}}));
}

TEST_F(TextInserterTest, anInserterGoneBeforeTheDelayRestoresNothing)
{
    pasteboard.setItems({{"text/plain", "old"}});
    {
        TextInserter shortLived(pasteboard, primarySelection, keystrokes, workspace);
        shortLived.insertText(QStringLiteral("dictated"));
    }
    waitPastRestore();
    EXPECT_EQ(pasteboard.items(), (QList<Item>{{"text/plain", "dictated"}}));
}

TEST_F(TextInserterTest, terminalsGetTheirOwnPasteShortcut)
{
    struct Case
    {
        std::optional<QString> windowClass;
        Shortcut shortcut;
    };
    const Case cases[] = {
        {std::nullopt, Shortcut::controlV},
        {"", Shortcut::controlV},
        {"Gedit", Shortcut::controlV},
        {"firefox", Shortcut::controlV},
        {"XTerm", Shortcut::shiftInsert},
        {"UXTerm", Shortcut::shiftInsert},
        {"URxvt", Shortcut::shiftInsert},
        {"xterm", Shortcut::shiftInsert}, // a class in another case is the same class
        {"Gnome-terminal", Shortcut::controlShiftV},
        {"konsole", Shortcut::controlShiftV},
        {"Xfce4-terminal", Shortcut::controlShiftV},
        {"Tilix", Shortcut::controlShiftV},
        {"Terminator", Shortcut::controlShiftV},
        {"Alacritty", Shortcut::controlShiftV},
        {"kitty", Shortcut::controlShiftV},
        {"org.wezfurlong.wezterm", Shortcut::controlShiftV},
        {"XTerminal", Shortcut::controlV}, // whole names only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowClass.value_or("(no class)").toStdString());
        workspace.frontmostClass = c.windowClass;
        inserter.insertText(QStringLiteral("dictated"));
        EXPECT_EQ(keystrokes.lastShortcut, c.shortcut);
    }
}

TEST_F(TextInserterTest, shiftInsertPastesThePrimarySelectionTooAndBothComeBack)
{
    workspace.frontmostClass = QStringLiteral("XTerm");
    pasteboard.setItems({{"text/plain", "copied"}});
    primarySelection.setItems({{"text/plain", "selected"}, {"text/html", "<u>selected</u>"}});
    QList<Item> clipboardAtPaste, selectionAtPaste;
    keystrokes.onPaste = [&] {
        clipboardAtPaste = pasteboard.items();
        selectionAtPaste = primarySelection.items();
    };

    inserter.insertText(QStringLiteral("blåbær 👍🏽"));
    const QList<Item> text{{"text/plain", QStringLiteral("blåbær 👍🏽").toUtf8()}};
    EXPECT_EQ(clipboardAtPaste, text);
    EXPECT_EQ(selectionAtPaste, text);
    waitPastRestore();
    EXPECT_EQ(pasteboard.items(), (QList<Item>{{"text/plain", "copied"}}));
    EXPECT_EQ(primarySelection.items(), (QList<Item>{{"text/plain", "selected"}, {"text/html", "<u>selected</u>"}}));
}

TEST_F(TextInserterTest, eachSelectionKeepsWhatWasPutThereWithinTheDelay)
{
    workspace.frontmostClass = QStringLiteral("XTerm");
    pasteboard.setItems({{"text/plain", "copied"}});
    primarySelection.setItems({{"text/plain", "selected"}});
    inserter.insertText(QStringLiteral("dictated"));
    primarySelection.copyFromOtherApp(QStringLiteral("selected anew"));

    waitPastRestore();
    EXPECT_EQ(primarySelection.items(), (QList<Item>{{"text/plain", "selected anew"}}));
    EXPECT_EQ(pasteboard.items(), (QList<Item>{{"text/plain", "copied"}}));
}

TEST_F(TextInserterTest, ctrlVLeavesThePrimarySelectionAlone)
{
    for (const char* windowClass : {"Gedit", "Alacritty"}) {
        SCOPED_TRACE(windowClass);
        workspace.frontmostClass = QString::fromLatin1(windowClass);
        primarySelection.setItems({{"text/plain", "selected"}});
        const int writes = primarySelection.setItemsCalls;
        inserter.insertText(QStringLiteral("dictated"));
        waitPastRestore();
        EXPECT_EQ(primarySelection.setItemsCalls, writes);
    }
}
