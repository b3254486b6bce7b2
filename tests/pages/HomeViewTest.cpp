#include "pages/HomeView.h"

#include "account/SyncManager.h"
#include "tests/pages/PageProbe.h"
#include "tests/pages/PageTestData.h"
#include "tests/pages/SyncRig.h"
#include "tests/support/FakePasteboard.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Screenshot.h"
#include "ui/RowCard.h"

#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <QTextDocumentFragment>

#include <gtest/gtest.h>

using namespace PageProbe;

namespace {

class HomeViewTest : public testing::Test, protected SyncRig
{
protected:
    HomeViewTest()
    {
        history.setEntries(PageTestData::week());
        settings.setFirstUseDate(PageTestData::now().addDays(-6).addSecs(-3600));
    }

    std::unique_ptr<HomeView> makePage()
    {
        auto page = std::make_unique<HomeView>(HomeView::Collaborators{
            history, sync, settings, pasteboard, [this] { return loggedIn; }, [] { return PageTestData::now(); },
            [] { return PageTestData::oslo(); }, QLocale(QLocale::NorwegianBokmal, QLocale::Norway),
            [this] { return keySetup(keys); }});
        page->resize(700, 600);
        return page;
    }

    // The value of a figure by its caption: "days", "words", "WPM" or "saved".
    static QString figure(HomeView& page, const char* caption)
    {
        auto* value = page.findChild<QLabel*>(caption);
        return value ? value->text() : QStringLiteral("<none>");
    }

    FakePasteboard pasteboard;
    KeyboardAccess keys = fnWorks();

    static KeyboardAccess fnWorks()
    {
        KeyboardAccess access;
        access.tap = KeyboardAccess::Tap::inputDevices;
        access.triggerKeyReported = true;
        return access;
    }
};

} // namespace

TEST_F(HomeViewTest, showsTheFiguresAndTheWeekByDay)
{
    auto page = makePage();
    page->show();
    settle();

    EXPECT_EQ(page->daysSinceFirstUse(), 6);
    EXPECT_EQ(page->totalWords(), 176);
    EXPECT_EQ(figure(*page, "days"), "6");
    EXPECT_EQ(figure(*page, "words"), QString::number(page->totalWords()));
    EXPECT_GT(page->wordsPerMinute(), 100);
    EXPECT_EQ(figure(*page, "WPM"), QString::number(page->wordsPerMinute()));
    EXPECT_EQ(figure(*page, "saved"), HomeFigures::timeSavedText(page->totalWords()));

    const QStringList texts = shownTexts(*page);
    EXPECT_TRUE(texts.contains("Welcome back"));
    for (const char* heading : {"TODAY", "YESTERDAY", "5. JUN. 2024", "4. JUN. 2024", "2. JUN. 2024", "1. JUN. 2024"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(heading))) << heading;
    EXPECT_EQ(texts.indexOf("TODAY") < texts.indexOf("YESTERDAY"), true);
    EXPECT_TRUE(texts.contains("09:03"));
    EXPECT_TRUE(texts.contains(PageTestData::week()[0].text));
    EXPECT_FALSE(texts.contains("No transcriptions yet"));
    EXPECT_EQ(page->dayLabel(QDate(2024, 6, 6)), "Yesterday");
    EXPECT_FALSE(saveScreenshot(*page, "home").isEmpty());

    QWidget tall;
    auto whole = makePage();
    whole->setParent(&tall);
    tall.resize(700, 1500);
    whole->resize(700, 1500);
    tall.show();
    settle();
    EXPECT_FALSE(saveScreenshot(tall, "home-whole").isEmpty());
}

TEST_F(HomeViewTest, aLongTextShowsThreeLines)
{
    auto page = makePage();
    page->show();
    settle();
    const QString long_ = PageTestData::week()[3].text;
    for (ClampedText* text : visible<ClampedText>(*page)) {
        if (text->text() != long_)
            continue;
        const QStringList lines = text->visibleLines(text->width());
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[2].endsWith(QChar(0x2026)));
        return;
    }
    FAIL() << "the long entry is not shown";
}

TEST_F(HomeViewTest, eachDaysCardHoldsItsRowsInOrder)
{
    auto page = makePage();
    page->show();
    settle();
    for (const HomeFigures::DaySection& section : page->entriesByDay()) {
        QWidget* first = withProperty(*page, "entryId", section.entries.first().id).value(0);
        ASSERT_TRUE(first);
        auto* card = qobject_cast<RowCard*>(first->parentWidget());
        ASSERT_TRUE(card);
        QStringList ids;
        for (QWidget* row : card->rows())
            ids.append(row->property("entryId").toString());
        QStringList expected;
        for (const HistoryStore::Entry& entry : section.entries)
            expected.append(entry.id);
        EXPECT_EQ(ids, expected) << section.day.toString().toStdString();
    }
}

TEST_F(HomeViewTest, dismissingTheIntroductionCardIsStored)
{
    auto page = makePage();
    page->show();
    settle();
    ASSERT_TRUE(page->heroCardShown());
    QAbstractButton* close = button(*page, "Close");
    ASSERT_TRUE(close);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(settings.heroCardDismissed()); // at once; the card fades out
    EXPECT_TRUE(page->heroCardShown());
    page->dismissHeroCard(); // a second click while it fades changes nothing
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->heroCardShown(); }, 2000));

    auto again = makePage();
    again->show();
    EXPECT_FALSE(again->heroCardShown());
}

TEST_F(HomeViewTest, copyPutsTheEntryTextOnTheClipboard)
{
    auto page = makePage();
    page->show();
    settle();
    const HistoryStore::Entry entry = PageTestData::week()[4];
    QWidget* row = withProperty(*page, "entryId", entry.id).value(0);
    ASSERT_TRUE(row);
    emit row->customContextMenuRequested(QPoint(10, 10));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Copy");
    EXPECT_EQ(menu->actions()[1]->text(), "Delete");
    menu->actions()[0]->trigger();
    menu->close();
    EXPECT_EQ(pasteboard.items(), (QList<Pasteboard::Item>{{"text/plain", entry.text.toUtf8()}}));
    EXPECT_EQ(history.entries(), PageTestData::week());
}

TEST_F(HomeViewTest, deleteRemovesTheEntryFromThePageAndTheStore)
{
    auto page = makePage();
    page->show();
    settle();
    const qint64 wordsBefore = page->totalWords();
    const HistoryStore::Entry entry = PageTestData::week()[1];
    std::unique_ptr<QMenu> menu(page->entryContextMenu(entry));
    menu->actions()[1]->trigger();
    settle();

    EXPECT_FALSE(history.entries().contains(entry));
    const auto stored = HistoryStore::decode(settings.historyData().value_or(QByteArray()), nullptr);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), PageTestData::week().size() - 1);
    EXPECT_FALSE(stored->contains(entry));
    EXPECT_TRUE(withProperty(*page, "entryId", entry.id).isEmpty());
    EXPECT_FALSE(shownTexts(*page).contains(entry.text));
    EXPECT_LT(page->totalWords(), wordsBefore);
    EXPECT_EQ(figure(*page, "words"), QString::number(page->totalWords()));
}

TEST_F(HomeViewTest, anEmptyHistoryShowsTheEmptyState)
{
    history.setEntries({});
    settings.setHeroCardDismissed(true);
    auto page = makePage();
    page->show();
    settle();
    const QStringList texts = shownTexts(*page);
    EXPECT_TRUE(texts.contains("No transcriptions yet"));
    EXPECT_TRUE(texts.contains("Hold Fn or double-tap Fn to start dictating"));
    EXPECT_FALSE(texts.contains("TODAY"));
    EXPECT_EQ(figure(*page, "WPM"), "0");
    EXPECT_EQ(figure(*page, "saved"), "<1 min");
    EXPECT_FALSE(saveScreenshot(*page, "home-empty").isEmpty());
}

TEST_F(HomeViewTest, theHintsNameTheKeyThatWorksElseCtrlShiftA)
{
    struct Case
    {
        const char* name;
        KeyboardAccess::Tap tap;
        bool reported;
        const char* triggerKey;
        const char* headline;
        const char* detail;
        const char* emptyState;
    };
    const Case cases[] = {
        {"Fn reported", KeyboardAccess::Tap::inputDevices, true, "KEY_FN", "Hold fn to dictate",
         "Press and hold fn to dictate in any app.", "Hold Fn or double-tap Fn to start dictating"},
        {"another key through X11", KeyboardAccess::Tap::x11, true, "KEY_PAUSE", "Hold Pause to dictate",
         "Press and hold Pause to dictate in any app.", "Hold Pause or double-tap Pause to start dictating"},
        {"a keyboard without Fn", KeyboardAccess::Tap::inputDevices, false, "KEY_FN", "Press Ctrl+Shift+A to dictate",
         "Press Ctrl+Shift+A to dictate in any app, and again to stop.", "Press Ctrl+Shift+A to start dictating"},
        {"no key tap", KeyboardAccess::Tap::none, true, "KEY_FN", "Press Ctrl+Shift+A to dictate",
         "Press Ctrl+Shift+A to dictate in any app, and again to stop.", "Press Ctrl+Shift+A to start dictating"},
    };
    history.setEntries({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys.tap = c.tap;
        keys.triggerKeyReported = c.reported;
        keys.triggerKey = QString::fromLatin1(c.triggerKey);
        auto page = makePage();
        page->show();
        settle();
        const QString shown = shownTexts(*page).join('\n');
        EXPECT_TRUE(QTextDocumentFragment::fromHtml(shown).toPlainText().contains(c.headline)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.detail)) << shown.toStdString();
        EXPECT_EQ(page->findChild<QLabel*>("emptyStateHint")->text(), c.emptyState);
    }
}

TEST_F(HomeViewTest, eachShowingPullsTheTotalsForASignedInUserAndFollowsThem)
{
    service.script("GET", "/api/sync/stats", {.body = R"({"totalWords":12345,"totalSessions":300})"});
    auto page = makePage();
    page->show();
    settle();
    EXPECT_TRUE(service.requests().isEmpty()); // signed out: nothing is asked

    loggedIn = true;
    page->hide();
    QSignalSpy published(&sync, &SyncManager::serverTotalWordsChanged);
    page->show();
    ASSERT_TRUE(service.waitForRequests(1));
    ASSERT_TRUE(published.wait(5000));
    settle();
    EXPECT_EQ(page->totalWords(), 12345);
    EXPECT_EQ(figure(*page, "words"), "12.3K");
    EXPECT_EQ(figure(*page, "saved"), "5.1h");

    loggedIn = false; // read at render time: the local history again
    page->hide();
    page->show();
    settle();
    EXPECT_EQ(figure(*page, "words"), QString::number(page->totalWords()));
    EXPECT_EQ(service.requests().size(), 1);
}

TEST_F(HomeViewTest, aNewDictationAddsOneRowAndKeepsTheOthersAndTheScrollPosition)
{
    history.setEntries(PageTestData::week());
    auto page = makePage();
    page->resize(700, 500);
    page->show();
    settle();
    auto* scroll = page->findChild<QScrollArea*>();
    scroll->verticalScrollBar()->setValue(300);
    const QString firstId = history.entries().first().id;
    const QWidget* firstRow = withProperty(*page, "entryId", firstId).value(0);
    const qsizetype rowsBefore = visible<RowCard>(*page).size();

    history.add(QStringLiteral("Ny diktering"), 1.0);
    settle();
    EXPECT_EQ(withProperty(*page, "entryId", firstId).value(0), firstRow);
    EXPECT_EQ(withProperty(*page, "entryId", history.entries().first().id).size(), 1);
    EXPECT_GE(visible<RowCard>(*page).size(), rowsBefore);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 300);
}

TEST_F(HomeViewTest, aWindowRestoredFromTheTaskbarDoesNotAskForTheTotalsAgain)
{
    loggedIn = true;
    service.script("GET", "/api/sync/stats", {.body = R"({"totalWords":10,"totalSessions":1})"});
    const auto pulls = [this] {
        const auto requests = service.requests();
        return std::count_if(requests.begin(), requests.end(), [](const auto& request) { return request.method == "GET"; });
    };
    QWidget window;
    auto* page = new HomeView({history, sync, settings, pasteboard, [this] { return loggedIn; },
                               [] { return PageTestData::now(); }, [] { return PageTestData::oslo(); }},
                              &window);
    window.resize(700, 600);
    page->resize(700, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pulls() == 1; }, 2000));
    window.showMinimized();
    window.showNormal();
    settle();
    QTest::qWait(50);
    EXPECT_EQ(pulls(), 1);
}
