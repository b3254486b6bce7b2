#include "pages/SnippetsView.h"

#include "pages/ListPageHeader.h"
#include "pages/SnippetEditorSheet.h"
#include "tests/pages/ListTestData.h"
#include "tests/pages/PageProbe.h"
#include "tests/pages/SyncRig.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SnippetPrinter.h"
#include "ui/ClampedText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace PageProbe;

namespace {

const QByteArray snippetsPath = SyncManager::snippetsPath;
const SnippetEntry brb{"B2", "brb", "be right back"};
const SnippetEntry address{"A1", "my address", "Storgata 12B\n0155 Oslo\nMain Street entrance, 3rd floor"};

class SnippetsViewTest : public testing::Test, protected SyncRig
{
protected:
    std::unique_ptr<SnippetsView> showPage(QSize size = {700, 800})
    {
        auto page = std::make_unique<SnippetsView>(listPage());
        page->resize(size);
        page->show();
        settle();
        return page;
    }

    // The triggers of the rows on screen, top to bottom.
    static QStringList shownTriggers(SnippetsView& page)
    {
        QStringList triggers;
        for (QWidget* row : rowsTopToBottom(page, "snippetId"))
            triggers.append(row->findChild<ClampedText*>()->text());
        return triggers;
    }

    static void clickRowButton(SnippetsView& page, const QString& id, const QString& name)
    {
        clickInRow(page, "snippetId", id, name);
    }

    static void fill(SnippetEditorSheet& sheet, const QString& trigger, const QString& expansion)
    {
        sheet.findChild<QLineEdit*>()->setText(trigger);
        sheet.findChild<QPlainTextEdit*>()->setPlainText(expansion);
    }

    static QJsonArray pushed(const StandInService::Request& request)
    {
        return QJsonDocument::fromJson(request.body).object().value("snippets").toArray();
    }
};

} // namespace

TEST_F(SnippetsViewTest, showsTheSnippetsInTheLocalesOrderWithTheCount)
{
    settings.setSnippets(ListTestData::fifteenSnippets());
    auto page = showPage();
    EXPECT_EQ(page->header().countText(), "15 snippets");
    EXPECT_TRUE(page->showsSearchField());
    EXPECT_EQ(shownTriggers(*page),
              (QStringList{"brb", "kontonummer", "mvh", "mvh svenska", "my address", "my email", "møtelenke", "omw",
                           "ooo", "org nr", "tack", "takk for sist", "Zoom", "åpningstider", "Årsmøte"})); // ø after z
    const QStringList texts = shownTexts(*page);
    for (const char* text : {"Snippets",
                             "Create shortcuts for phrases you use often. When you say the trigger phrase, "
                             "Vumo replaces it with your snippet text."})
        EXPECT_TRUE(texts.contains(text)) << text;
    EXPECT_TRUE(button(*page, "Add Snippet"));
    EXPECT_FALSE(saveScreenshot(*page, "snippets").isEmpty());

    QWidget tall;
    tall.resize(700, 1400);
    auto whole = std::make_unique<SnippetsView>(
        SnippetsView::Collaborators{settings, sync, [] { return false; }, QLocale(QLocale::NorwegianBokmal)}, &tall);
    whole->resize(700, 1400);
    tall.show();
    settle();
    EXPECT_FALSE(saveScreenshot(tall, "snippets-whole").isEmpty());
}

TEST_F(SnippetsViewTest, anExpansionOfThreeLinesShowsTwo)
{
    settings.setSnippets({address});
    auto page = showPage();
    QWidget* row = withProperty(*page, "snippetId", "A1").value(0);
    ASSERT_TRUE(row);
    const QList<ClampedText*> texts = row->findChildren<ClampedText*>();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[1]->visibleLines(texts[1]->width()), (QStringList{"Storgata 12B", "0155 Oslo\u2026"}));
}

TEST_F(SnippetsViewTest, addingThroughTheEditorAppendsAndShowsTheSnippet)
{
    settings.setSnippets({brb});
    auto page = showPage();
    QTest::mouseClick(button(*page, "Add Snippet"), Qt::LeftButton);
    settle();
    SnippetEditorSheet* sheet = page->presentedSheet();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->snippet);
    EXPECT_EQ(sheet->existingSnippets, QList<SnippetEntry>{brb});
    fill(*sheet, "  omw ", "on my way");
    QTest::mouseClick(button(*sheet, "Add"), Qt::LeftButton);
    settle();
    EXPECT_FALSE(page->presentedSheet());

    const QList<SnippetEntry> stored = settings.pageSnippets().value_or(QList<SnippetEntry>{});
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0], brb);
    EXPECT_EQ(stored[1].trigger, "omw");
    EXPECT_EQ(stored[1].expansion, "on my way");
    EXPECT_EQ(stored[1].id, stored[1].id.toUpper());
    EXPECT_EQ(stored[1].id.size(), 36);
    EXPECT_EQ(shownTriggers(*page), (QStringList{"brb", "omw"}));
    EXPECT_EQ(page->header().countText(), "2 snippets");
}

TEST_F(SnippetsViewTest, editingKeepsTheIdAndPlaceAndTheNextAddStartsEmpty)
{
    settings.setSnippets({address, brb});
    auto page = showPage();
    clickRowButton(*page, "B2", "Edit");
    SnippetEditorSheet* sheet = page->presentedSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->trigger(), "brb");
    EXPECT_EQ(sheet->expansion(), "be right back");
    fill(*sheet, "brb", "back in five");
    QTest::mouseClick(button(*sheet, "Save"), Qt::LeftButton);
    settle();
    EXPECT_EQ(settings.pageSnippets(), (QList<SnippetEntry>{address, {"B2", "brb", "back in five"}}));

    QTest::mouseClick(button(*page, "Add Snippet"), Qt::LeftButton);
    settle();
    ASSERT_TRUE(page->presentedSheet());
    EXPECT_FALSE(page->editingSnippet());
    EXPECT_TRUE(page->presentedSheet()->trigger().isEmpty());
    EXPECT_TRUE(page->presentedSheet()->expansion().isEmpty());
    EXPECT_TRUE(shownTexts(*page->presentedSheet()).contains("Add Snippet"));
}

TEST_F(SnippetsViewTest, aTakenTriggerIsRefusedInTheEditor)
{
    settings.setSnippets({brb});
    auto page = showPage();
    page->showAddSnippetSheet();
    settle();
    SnippetEditorSheet* sheet = page->presentedSheet();
    ASSERT_TRUE(sheet);
    fill(*sheet, "BRB", "something else");
    sheet->save();
    settle();
    ASSERT_TRUE(sheet->duplicateAlert());
    EXPECT_EQ(sheet->duplicateAlert()->informativeText(), "A snippet with trigger \"BRB\" already exists.");
    EXPECT_EQ(settings.pageSnippets(), QList<SnippetEntry>{brb});
}

TEST_F(SnippetsViewTest, anEditWhoseSnippetWentAwayTellsTheUserAndAddsNothing)
{
    settings.setSnippets({address, brb});
    auto page = showPage();
    clickRowButton(*page, "B2", "Edit");
    ASSERT_TRUE(page->presentedSheet());
    settings.setSnippets({address}); // stored behind the page while the editor is open
    fill(*page->presentedSheet(), "brb", "back soon");
    page->presentedSheet()->save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->lostEditAlert() != nullptr; }, 2000));
    EXPECT_EQ(page->lostEditAlert()->windowTitle(), "Snippet Not Saved");
    EXPECT_EQ(page->lostEditAlert()->informativeText(),
              "The snippet \"brb\" no longer exists, so your changes were not saved.");
    EXPECT_EQ(settings.pageSnippets(), QList<SnippetEntry>{address});
    EXPECT_EQ(shownTriggers(*page), QStringList{"my address"});
    EXPECT_FALSE(saveScreenshot(*page->lostEditAlert(), "snippets-lost-edit-alert").isEmpty());
}

TEST_F(SnippetsViewTest, theCrossDeletesAtOnce)
{
    settings.setSnippets({address, brb});
    auto page = showPage();
    clickRowButton(*page, "A1", "Delete");
    EXPECT_EQ(settings.pageSnippets(), QList<SnippetEntry>{brb});
    EXPECT_EQ(shownTriggers(*page), QStringList{"brb"});
    clickRowButton(*page, "B2", "Delete");
    EXPECT_TRUE(shownTexts(*page).contains("No snippets yet"));
    EXPECT_EQ(page->header().countText(), "0 snippets");
    EXPECT_FALSE(saveScreenshot(*page, "snippets-empty").isEmpty());
}

TEST_F(SnippetsViewTest, theSearchFieldComesAtSixAndTakesItsTextAlongWhenItGoes)
{
    QList<SnippetEntry> six = ListTestData::fifteenSnippets().mid(0, 5);
    settings.setSnippets(six);
    auto page = showPage();
    EXPECT_FALSE(page->showsSearchField());
    six.append(address);
    settings.setSnippets(six);
    page->loadSnippets();
    settle();
    ASSERT_TRUE(page->showsSearchField());
    EXPECT_EQ(page->searchLineEdit()->placeholderText(), "Search snippets...");

    QTest::keyClicks(page->searchLineEdit(), "street");
    settle();
    EXPECT_EQ(shownTriggers(*page), QStringList{"my address"}); // found in the expansion
    page->searchLineEdit()->setText("nothing like it");
    settle();
    EXPECT_TRUE(shownTexts(*page).contains("No matches"));
    page->searchLineEdit()->setText("m");
    settle();
    clickRowButton(*page, "A1", "Delete");
    EXPECT_FALSE(page->showsSearchField());
    EXPECT_TRUE(page->searchText().isEmpty());
    EXPECT_EQ(shownTriggers(*page).size(), 5);
}

TEST_F(SnippetsViewTest, signedInEachShowingPullsAndEachChangePushes)
{
    loggedIn = true;
    settings.setSnippets({brb});
    service.script("GET", snippetsPath, {.body = R"({"snippets":[{"trigger":"omw","expansion":"on my way"}]})"});
    service.script("PUT", snippetsPath, {.body = "{}"});
    auto page = showPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTriggers(*page) == QStringList{"brb", "omw"}; }, 5000));
    ASSERT_TRUE(service.waitForRequests(2)); // the pull and its merged push

    clickRowButton(*page, "B2", "Delete");
    ASSERT_TRUE(service.waitForRequests(3));
    const QJsonArray sent = pushed(service.requests("PUT", snippetsPath).last());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].toObject().value("trigger").toString(), "omw");
    EXPECT_FALSE(sent[0].toObject().contains("id"));
    EXPECT_EQ(service.requests("GET", snippetsPath).size(), 1);
}

TEST_F(SnippetsViewTest, signedOutNothingIsSynced)
{
    auto page = showPage();
    page->showAddSnippetSheet();
    settle();
    fill(*page->presentedSheet(), "omw", "on my way");
    page->presentedSheet()->save();
    settle();
    EXPECT_EQ(shownTriggers(*page), QStringList{"omw"});
    QTest::qWait(50);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(SnippetsViewTest, aNewSyncDateReloadsTheList)
{
    loggedIn = true;
    service.script("PUT", snippetsPath, {.body = "{}"});
    auto page = showPage();
    settings.setSnippets({brb}); // stored behind the page
    sync.pushSnippets();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTriggers(*page) == QStringList{"brb"}; }, 5000));
}
