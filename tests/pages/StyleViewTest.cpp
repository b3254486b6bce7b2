#include "pages/StyleView.h"

#include "pages/ModeEditorSheet.h"
#include "tests/pages/PageProbe.h"
#include "tests/pages/PageTestData.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSettings.h"
#include "ui/IconTile.h"
#include "ui/RowCard.h"
#include "ui/RoundedButton.h"
#include "ui/ToggleSwitch.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace PageProbe;

namespace {

class StyleViewTest : public testing::Test, protected TestSettings
{
protected:
    std::unique_ptr<StyleView> showPage()
    {
        auto page = std::make_unique<StyleView>(settings);
        page->resize(700, 600);
        page->show();
        settle();
        return page;
    }

    // The row of a mode by its id: a built-in row is a button; a custom row holds three.
    static QWidget* row(StyleView& page, const QString& id) { return withProperty(page, "modeId", id).value(0); }
    static bool checked(StyleView& page, const QString& id)
    {
        QWidget* found = row(page, id);
        IconTile* tile = found ? found->findChild<IconTile*>() : nullptr;
        return tile && tile->isSelected();
    }
    static void click(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
        settle();
    }
    static QAbstractButton* rowButton(StyleView& page, const QString& id, const QString& name)
    {
        QWidget* found = row(page, id);
        return found ? button(*found, name) : nullptr;
    }
};

} // namespace

TEST_F(StyleViewTest, anEmptyStoreShowsAccurateWithSmartFormattingOn)
{
    auto page = showPage();
    const QStringList texts = shownTexts(*page);
    EXPECT_TRUE(texts.contains("Active: Accurate"));
    EXPECT_TRUE(texts.contains("AI processing enabled"));
    EXPECT_TRUE(texts.contains("No custom modes yet"));
    EXPECT_TRUE(texts.contains("Create a mode with your own AI prompt"));
    EXPECT_EQ(texts.count("AI"), 5); // every built-in mode but Accurate rewrites
    EXPECT_TRUE(visible<ToggleSwitch>(*page).value(0)->isChecked());
    EXPECT_TRUE(checked(*page, "accurate"));
    EXPECT_FALSE(checked(*page, "casual"));
    EXPECT_FALSE(standard.contains(Settings::selectedModeKey));
    EXPECT_FALSE(standard.contains(Settings::smartFormattingKey));
    EXPECT_FALSE(standard.contains(Settings::customModesKey));
    EXPECT_FALSE(saveScreenshot(*page, "mode-empty").isEmpty());
}

TEST_F(StyleViewTest, theSwitchAndTheBuiltInRowsWriteTheirSettings)
{
    settings.setSelectedMode("fast");
    auto page = showPage();
    EXPECT_EQ(settings.selectedMode(), "accurate");

    click(visible<ToggleSwitch>(*page).value(0));
    EXPECT_EQ(standard.boolean(Settings::smartFormattingKey), false);
    EXPECT_TRUE(shownTexts(*page).contains("Base cleanup only"));
    click(visible<ToggleSwitch>(*page).value(0));
    EXPECT_EQ(standard.boolean(Settings::smartFormattingKey), true);

    click(row(*page, "summarize"));
    EXPECT_EQ(settings.selectedMode(), "summarize");
    EXPECT_TRUE(shownTexts(*page).contains("Active: Summarize"));
    EXPECT_TRUE(checked(*page, "summarize"));
    EXPECT_FALSE(checked(*page, "accurate"));
}

TEST_F(StyleViewTest, addSelectEditAndDeleteThroughTheEditor)
{
    auto page = showPage();
    click(button(*page, "New"));
    ModeEditorSheet* sheet = page->presentedSheet();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->mode);
    QTest::keyClicks(sheet->findChild<QLineEdit*>(), "Slack");
    QTest::keyClicks(sheet->findChild<QPlainTextEdit*>(), "Kort og uformelt.");
    click(sheet->findChild<RoundedButton*>());
    EXPECT_FALSE(page->presentedSheet());

    ASSERT_EQ(page->model().customModes().size(), 1);
    const CustomMode added = page->model().customModes()[0];
    EXPECT_EQ(settings.pageCustomModes(), QList<CustomMode>{added});
    EXPECT_TRUE(shownTexts(*page).contains("Slack"));
    EXPECT_FALSE(shownTexts(*page).contains("No custom modes yet"));

    click(rowButton(*page, added.id, "Slack"));
    EXPECT_EQ(settings.selectedMode(), added.id);
    EXPECT_TRUE(shownTexts(*page).contains("Active: Slack"));
    EXPECT_TRUE(checked(*page, added.id));

    click(rowButton(*page, added.id, "Edit"));
    sheet = page->presentedSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->mode, added);
    sheet->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(sheet->findChild<QLineEdit*>(), "Chat");
    click(sheet->findChild<RoundedButton*>());
    EXPECT_EQ(settings.pageCustomModes()->value(0).name, "Chat");
    EXPECT_EQ(settings.pageCustomModes()->value(0).id, added.id);
    EXPECT_TRUE(shownTexts(*page).contains("Active: Chat"));

    click(rowButton(*page, added.id, "Delete"));
    EXPECT_EQ(settings.selectedMode(), "accurate");
    EXPECT_EQ(standard.string(Settings::customModesKey), "[]");
    EXPECT_TRUE(shownTexts(*page).contains("No custom modes yet"));
    EXPECT_TRUE(shownTexts(*page).contains("Active: Accurate"));
}

TEST_F(StyleViewTest, cancellingTheEditorChangesNothing)
{
    settings.setCustomModes(PageTestData::threeModes());
    auto page = showPage();
    const CustomMode second = PageTestData::threeModes()[1];
    click(rowButton(*page, second.id, "Edit"));
    ModeEditorSheet* sheet = page->presentedSheet();
    ASSERT_TRUE(sheet);
    QTest::keyClicks(sheet->findChild<QLineEdit*>(), " endret");
    QTest::keyClick(sheet->findChild<QLineEdit*>(), Qt::Key_Return); // nothing
    EXPECT_TRUE(page->presentedSheet());
    QTest::keyClick(sheet->findChild<QLineEdit*>(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(page->presentedSheet());
    EXPECT_EQ(settings.pageCustomModes(), PageTestData::threeModes());
}

TEST_F(StyleViewTest, threeCustomModesWithTheirPreviews)
{
    const QList<CustomMode> modes = PageTestData::threeModes();
    settings.setCustomModes(modes);
    settings.setSelectedMode(modes[1].id);
    auto page = showPage();
    const QStringList texts = shownTexts(*page);
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Active: Mötesanteckningar")));
    EXPECT_EQ(texts.count("AI"), 8);
    EXPECT_TRUE(texts.contains(StyleViewModel::promptPreview(modes[0].systemPrompt)));
    EXPECT_TRUE(StyleViewModel::promptPreview(modes[0].systemPrompt).endsWith("..."));
    EXPECT_TRUE(checked(*page, modes[1].id));
    EXPECT_FALSE(checked(*page, modes[0].id));
    auto* card = qobject_cast<RowCard*>(row(*page, modes[0].id)->parentWidget());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->rows().size(), 3);

    QWidget tall;
    StyleView whole(settings, &tall);
    tall.resize(700, 1150);
    whole.resize(700, 1150);
    tall.show();
    settle();
    EXPECT_FALSE(saveScreenshot(*page, "mode").isEmpty());
    EXPECT_FALSE(saveScreenshot(tall, "mode-whole").isEmpty());
}

TEST_F(StyleViewTest, theSwitchKeepsTheFocusAndTheRowsStay)
{
    settings.setCustomModes(PageTestData::threeModes());
    auto page = showPage();
    auto* toggle = page->findChild<ToggleSwitch*>();
    ASSERT_TRUE(toggle);
    const QWidget* accurate = row(*page, "accurate");
    toggle->setFocus();
    QTest::keyClick(toggle, Qt::Key_Space);
    settle();
    EXPECT_FALSE(settings.smartFormatting());
    EXPECT_TRUE(toggle->hasFocus());
    EXPECT_EQ(page->findChild<ToggleSwitch*>(), toggle);
    EXPECT_TRUE(shownTexts(*page).contains("Base cleanup only"));
    EXPECT_EQ(row(*page, "accurate"), accurate);
}

TEST_F(StyleViewTest, eachShowingReadsTheStoredSettingsAnew)
{
    auto page = showPage();
    page->hide();
    const QList<CustomMode> modes = PageTestData::threeModes();
    settings.setCustomModes(modes); // a hand edit of the settings file, or another window
    settings.setSelectedMode(modes[2].id);
    settings.setSmartFormatting(false);
    page->show();
    settle();
    EXPECT_TRUE(checked(*page, modes[2].id));
    EXPECT_FALSE(checked(*page, "accurate"));
    EXPECT_FALSE(page->findChild<ToggleSwitch*>()->isChecked());
    EXPECT_TRUE(shownTexts(*page).contains(QStringLiteral("Active: ") + modes[2].name));
}
