#include "pages/SnippetEditorSheet.h"

#include "tests/pages/PageProbe.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TextForms.h"
#include "ui/RoundedButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace PageProbe;

namespace {

const SnippetEntry hi{"C3", "hi", "Hei på deg!"};
const SnippetEntry address{"A1", "my address", "Storgata 1\n0155 Oslo"};

class SnippetEditorSheetTest : public testing::Test
{
protected:
    SnippetEditorSheetTest()
    {
        window.resize(700, 600);
        window.show();
    }

    SnippetEditorSheet& open(std::optional<SnippetEntry> snippet, QList<SnippetEntry> existing = {hi, address})
    {
        sheet = std::make_unique<SnippetEditorSheet>(
            std::move(snippet), std::move(existing),
            [this](const QString& trigger, const QString& expansion) {
                saved.append({trigger, expansion});
            },
            &window);
        sheet->open();
        settle();
        return *sheet;
    }

    QLineEdit* triggerField() const { return sheet->findChild<QLineEdit*>(); }
    QPlainTextEdit* expansionField() const { return sheet->findChild<QPlainTextEdit*>(); }
    RoundedButton* saveButton() const { return qobject_cast<RoundedButton*>(button(*sheet, saveText())); }
    QString saveText() const { return sheet->snippet ? "Save" : "Add"; }
    void type(const QString& trigger, const QString& expansion)
    {
        QTest::keyClicks(triggerField(), trigger);
        QTest::keyClicks(expansionField(), expansion);
    }

    QWidget window;
    std::unique_ptr<SnippetEditorSheet> sheet;
    QList<QPair<QString, QString>> saved;
};

} // namespace

TEST_F(SnippetEditorSheetTest, aNewSheetIsEmptyAndCannotAdd)
{
    open(std::nullopt);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->width(), 400);
    EXPECT_GE(expansionField()->height(), 80);
    const QStringList texts = shownTexts(*sheet);
    for (const char* text : {"Add Snippet", "When I say...", "Replace with..."})
        EXPECT_TRUE(texts.contains(text)) << text;
    EXPECT_EQ(triggerField()->placeholderText(), "e.g. \"my email address\"");
    EXPECT_EQ(triggerField()->placeholderText().size(), 23);
    EXPECT_TRUE(triggerField()->text().isEmpty());
    ASSERT_TRUE(saveButton());
    EXPECT_FALSE(saveButton()->isEnabled());
    EXPECT_TRUE(button(*sheet, "Cancel"));
    EXPECT_FALSE(saveScreenshot(*sheet, "snippet-editor-new").isEmpty());
}

TEST_F(SnippetEditorSheetTest, anEditSheetIsPrefilled)
{
    open(address);
    EXPECT_TRUE(shownTexts(*sheet).contains("Edit Snippet"));
    EXPECT_EQ(triggerField()->text(), "my address");
    EXPECT_EQ(expansionField()->toPlainText(), "Storgata 1\n0155 Oslo");
    ASSERT_TRUE(saveButton());
    EXPECT_TRUE(saveButton()->isEnabled());
    EXPECT_EQ(saveButton()->currentFill(), saveButton()->look().fill);
    EXPECT_FALSE(saveScreenshot(*sheet, "snippet-editor-edit").isEmpty());
}

TEST_F(SnippetEditorSheetTest, validityTrimsHorizontalWhiteSpaceOnly)
{
    const struct
    {
        const char16_t* trigger;
        const char16_t* expansion;
        bool valid;
    } cases[] = {
        {u"  Hi  ", u"Hello there", true}, {u" \t", u"Hello", false},
        {u"Hi", u"\t \u00A0", false},      {u"Hi", u"\n\n", true},
        {u"\u2003", u"\u2003", false},     {u"", u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.trigger).toStdString() + "|" + QString::fromUtf16(c.expansion).toStdString());
        EXPECT_EQ(SnippetEditorSheet::isValid(QString::fromUtf16(c.trigger), QString::fromUtf16(c.expansion)), c.valid);
    }
}

TEST_F(SnippetEditorSheetTest, theSaveButtonFollowsEveryKeystroke)
{
    open(std::nullopt);
    QTest::keyClicks(triggerField(), "  ");
    QTest::keyClicks(expansionField(), "\t");
    EXPECT_FALSE(saveButton()->isEnabled());
    EXPECT_EQ(saveButton()->currentFill(), saveButton()->look().disabledFill);
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    EXPECT_TRUE(saved.isEmpty());
    QTest::keyClicks(triggerField(), "Hi");
    EXPECT_FALSE(saveButton()->isEnabled());
    QTest::keyClicks(expansionField(), "x");
    EXPECT_TRUE(saveButton()->isEnabled());
}

TEST_F(SnippetEditorSheetTest, addHandsOverTrimmedTextsAndCloses)
{
    open(std::nullopt, {address});
    type("  Hi  ", "Hello there");
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].first, "Hi");
    EXPECT_EQ(saved[0].second, "Hello there");
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
}

TEST_F(SnippetEditorSheetTest, anExpansionOfLineBreaksIsHandedOverWithThem)
{
    open(std::nullopt);
    QTest::keyClicks(triggerField(), "gap");
    QTest::keyClick(expansionField(), Qt::Key_Return);
    QTest::keyClick(expansionField(), Qt::Key_Return);
    sheet->save();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].second, "\n\n");
}

TEST_F(SnippetEditorSheetTest, returnInTheTriggerSavesNothingAndEscapeCancels)
{
    open(std::nullopt);
    type("omw", "on my way");
    QTest::keyClick(triggerField(), Qt::Key_Return);
    QTest::keyClick(triggerField(), Qt::Key_Enter);
    settle();
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(sheet->isVisible());
    QTest::keyClick(expansionField(), Qt::Key_Return); // a line break in the expansion
    EXPECT_EQ(expansionField()->toPlainText(), "on my way\n");
    EXPECT_TRUE(sheet->isVisible());

    QTest::keyClick(expansionField(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(SnippetEditorSheetTest, cancelClosesWithoutHandingOver)
{
    open(hi);
    QTest::keyClicks(triggerField(), "!");
    QTest::mouseClick(button(*sheet, "Cancel"), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(SnippetEditorSheetTest, aTakenTriggerShowsTheAlertAndKeepsTheSheet)
{
    open(std::nullopt);
    type("  HI ", "Hallo");
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(sheet->isVisible());
    QMessageBox* alert = sheet->duplicateAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->windowTitle(), "Duplicate Trigger");
    EXPECT_EQ(alert->text(), "Duplicate Trigger");
    EXPECT_EQ(alert->informativeText(), "A snippet with trigger \"HI\" already exists.");
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons()[0]->text(), "OK");
    EXPECT_EQ(alert->buttonRole(alert->buttons()[0]), QMessageBox::RejectRole);
    EXPECT_FALSE(saveScreenshot(*alert, "snippet-editor-duplicate-alert").isEmpty());

    QTest::mouseClick(alert->buttons()[0], Qt::LeftButton);
    settle();
    EXPECT_FALSE(sheet->duplicateAlert());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(triggerField()->text(), "  HI ");
    EXPECT_EQ(expansionField()->toPlainText(), "Hallo");
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(SnippetEditorSheetTest, theAlertShowsMarkupAsTyped)
{
    open(std::nullopt, {{"Z9", "<b>bold</b>", "x"}});
    type("<b>bold</b>", "y");
    sheet->save();
    settle();
    ASSERT_TRUE(sheet->duplicateAlert());
    auto* message = sheet->duplicateAlert()->findChild<QLabel*>("qt_msgbox_informativelabel");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_EQ(message->text(), "A snippet with trigger \"<b>bold</b>\" already exists.");
    EXPECT_EQ(sheet->duplicateAlert()->textFormat(), Qt::PlainText);
}

TEST_F(SnippetEditorSheetTest, editingMayChangeTheCaseOfItsOwnTrigger)
{
    open(hi);
    triggerField()->setText("HI");
    sheet->save();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].first, "HI");
}

TEST_F(SnippetEditorSheetTest, duplicatesCompareTrimmedComposedLowerCasedAndSkipOnlyTheEditedId)
{
    const std::optional<QString> adding;
    const std::optional<QString> editingHi = QString("C3");
    const struct
    {
        const char* name;
        QString trigger;
        SnippetEntry existing;
        std::optional<QString> editingId;
        bool duplicate;
    } cases[] = {
        {"caseIgnored", "HI", hi, adding, true},
        {"ownTriggerWhileEditing", "HI", hi, editingHi, false},
        // Another snippet with the edited one's old trigger is still a different snippet.
        {"anotherWithTheSameOldTrigger", "hi", {"Z9", "Hi", "other"}, editingHi, true},
        {"storedTriggerTrimmed", "hi", {"Z9", "hi ", "x"}, adding, true},
        {"typedTriggerTrimmed", QString::fromUtf16(u"\u00A0hi\t"), hi, adding, true},
        {"decomposedEqualsComposed", decomposed("Blåbær"), {"Z9", "BLÅBÆR", "x"}, adding, true},
        {"diacriticsCount", "bla", {"Z9", "blå", "x"}, adding, false},
        {"longerTriggerDiffers", "hi", {"Z9", "high", "x"}, adding, false},
        {"lineBreakKept", "hi", {"Z9", "hi\n", "x"}, adding, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SnippetEditorSheet::isDuplicateTrigger(c.trigger, c.existing, c.editingId), c.duplicate);
    }
}

TEST_F(SnippetEditorSheetTest, returnInTheTriggerMovesToTheExpansionAndTabLeavesIt)
{
    open(std::nullopt);
    sheet->activateWindow();
    triggerField()->setFocus();
    QTest::keyClicks(triggerField(), "sig");
    QTest::keyClick(triggerField(), Qt::Key_Return);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(expansionField()->hasFocus());

    QTest::keyClicks(expansionField(), "Vennlig hilsen");
    QTest::keyClick(expansionField(), Qt::Key_Tab);
    EXPECT_EQ(expansionField()->toPlainText(), "Vennlig hilsen");
    EXPECT_FALSE(expansionField()->hasFocus());
}
