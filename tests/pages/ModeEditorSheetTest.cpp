#include "pages/ModeEditorSheet.h"

#include "tests/pages/PageProbe.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Screenshot.h"
#include "ui/IconTile.h"
#include "ui/RoundedButton.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace PageProbe;

namespace {

const CustomMode email{"3E7A1C90-5B2D-4F8E-A641-9C0D2B7E5F13", "E-post", "Skriv som en e-post.\n", "envelope"};

class ModeEditorSheetTest : public testing::Test
{
protected:
    ModeEditorSheetTest()
    {
        window.resize(700, 600);
        window.show();
    }

    // A sheet over the window, shown as the Mode page shows it.
    ModeEditorSheet& open(std::optional<CustomMode> mode)
    {
        sheet = std::make_unique<ModeEditorSheet>(
            std::move(mode), [this](const CustomMode& finished) { saved.append(finished); }, &window);
        sheet->open();
        settle();
        return *sheet;
    }

    QLineEdit* nameField() const { return sheet->findChild<QLineEdit*>(); }
    QPlainTextEdit* promptField() const { return sheet->findChild<QPlainTextEdit*>(); }
    RoundedButton* primary() const { return sheet->findChild<RoundedButton*>(); }
    QStringList selectedTiles() const
    {
        QStringList names;
        for (IconTile* tile : sheet->findChildren<IconTile*>())
            if (tile->isSelected())
                names.append(tile->symbol());
        return names;
    }

    QWidget window;
    std::unique_ptr<ModeEditorSheet> sheet;
    QList<CustomMode> saved;
};

} // namespace

TEST_F(ModeEditorSheetTest, aNewSheetStartsEmptyWithSparklesAndCannotCreate)
{
    open(std::nullopt);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->size(), QSize(480, 460));
    EXPECT_TRUE(shownTexts(*sheet).contains("New Custom Mode"));
    EXPECT_EQ(nameField()->placeholderText(), "e.g. Email Writer");
    EXPECT_EQ(primary()->text(), "Create");
    EXPECT_FALSE(primary()->isEnabled());
    EXPECT_EQ(selectedTiles(), QStringList{"sparkles"});
    EXPECT_EQ(sheet->findChildren<IconTile*>().size(), 12);
    for (IconTile* tile : sheet->findChildren<IconTile*>()) // every tile whole inside the sheet
        EXPECT_LE(tile->mapTo(sheet.get(), QPoint(tile->width(), 0)).x(), sheet->width())
            << tile->symbol().toStdString();
    EXPECT_FALSE(saveScreenshot(*sheet, "mode-editor-new").isEmpty());
}

TEST_F(ModeEditorSheetTest, validityTrimsHorizontalWhiteSpaceOnly)
{
    const struct
    {
        const char16_t* name;
        const char16_t* prompt;
        bool valid;
    } cases[] = {
        {u" \t ", u"Skriv kort", false}, {u"\u00A0\u2003", u"Skriv kort", false}, {u"E-post", u" \t", false},
        {u"E-post", u"\n\n", true},      {u"E-post", u"Skriv kort", true},        {u"", u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString() + "|" + QString::fromUtf16(c.prompt).toStdString());
        EXPECT_EQ(ModeEditorSheet::isValid(QString::fromUtf16(c.name), QString::fromUtf16(c.prompt)), c.valid);
    }
}

TEST_F(ModeEditorSheetTest, createHandsOverATrimmedModeWithANewId)
{
    open(std::nullopt);
    QTest::keyClicks(nameField(), "  Svensk e-post\t");
    EXPECT_FALSE(primary()->isEnabled());
    QTest::keyClicks(promptField(), "Skriv om som ett mejl.");
    QTest::keyClick(promptField(), Qt::Key_Return); // a line break at the end stays
    EXPECT_TRUE(primary()->isEnabled());
    QTest::mouseClick(sheet->findChildren<IconTile*>()[7], Qt::LeftButton);
    EXPECT_EQ(selectedTiles(), QStringList{"envelope"});
    QTest::mouseClick(primary(), Qt::LeftButton);

    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].name, "Svensk e-post");
    EXPECT_EQ(saved[0].systemPrompt, "Skriv om som ett mejl.\n");
    EXPECT_EQ(saved[0].icon, "envelope");
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(saved[0].id)
                    .hasMatch())
        << saved[0].id.toStdString();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);

    EXPECT_NE(ModeEditorSheet::finishedMode(std::nullopt, "a", "b", "globe").id,
              ModeEditorSheet::finishedMode(std::nullopt, "a", "b", "globe").id);
}

TEST_F(ModeEditorSheetTest, editingPrefillsAndKeepsTheId)
{
    open(email);
    EXPECT_TRUE(shownTexts(*sheet).contains("Edit Mode"));
    EXPECT_EQ(primary()->text(), "Save");
    EXPECT_EQ(nameField()->text(), "E-post");
    EXPECT_EQ(promptField()->toPlainText(), "Skriv som en e-post.\n");
    EXPECT_EQ(selectedTiles(), QStringList{"envelope"});
    EXPECT_FALSE(saveScreenshot(*sheet, "mode-editor-edit").isEmpty());

    nameField()->selectAll();
    QTest::keyClicks(nameField(), "Formell e-post ");
    sheet->save();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0], (CustomMode{email.id, "Formell e-post", email.systemPrompt, "envelope"}));
}

TEST_F(ModeEditorSheetTest, aStoredIconOutsideTheTwelveIsKept)
{
    open(CustomMode{"1", "Gammel", "p", "star.fill"});
    EXPECT_TRUE(selectedTiles().isEmpty());
    sheet->save();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].icon, "star.fill");
}

TEST_F(ModeEditorSheetTest, returnInTheNameFieldDoesNothing)
{
    open(std::nullopt);
    QTest::keyClicks(nameField(), "E-post");
    QTest::keyClicks(promptField(), "Skriv kort.");
    nameField()->setFocus();
    QTest::keyClick(nameField(), Qt::Key_Return);
    QTest::keyClick(nameField(), Qt::Key_Enter);
    settle();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(ModeEditorSheetTest, escapeTheCloseButtonAndCancelDropWhatWasTyped)
{
    for (const char* how : {"escape", "close", "cancel"}) {
        SCOPED_TRACE(how);
        open(email);
        nameField()->selectAll();
        QTest::keyClicks(nameField(), "Ny");
        if (how == std::string("escape"))
            QTest::keyClick(nameField(), Qt::Key_Escape);
        else
            QTest::mouseClick(button(*sheet, how == std::string("close") ? "Close" : "Cancel"), Qt::LeftButton);
        settle();
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(sheet->result(), QDialog::Rejected);
    }
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(ModeEditorSheetTest, tabLeavesTheSystemPromptInsteadOfTypingATab)
{
    open(std::nullopt);
    sheet->activateWindow();
    promptField()->setFocus();
    QTest::keyClicks(promptField(), "Kort.");
    QTest::keyClick(promptField(), Qt::Key_Tab);
    EXPECT_EQ(promptField()->toPlainText(), "Kort.");
    EXPECT_FALSE(promptField()->hasFocus());
}

TEST_F(ModeEditorSheetTest, aSheetRestoredFromTheTaskbarKeepsWhatWasTyped)
{
    open(email);
    nameField()->selectAll();
    QTest::keyClicks(nameField(), "Formell");
    promptField()->setFocus();
    QTest::keyClicks(promptField(), "Kort. ");
    sheet->showMinimized();
    sheet->showNormal();
    settle();
    EXPECT_EQ(nameField()->text(), "Formell");
    EXPECT_EQ(promptField()->toPlainText(), "Kort. Skriv som en e-post.\n");
    EXPECT_TRUE(promptField()->hasFocus());
}
