#include "pages/DictionaryView.h"

#include "pages/LearnedWordsCard.h"
#include "pages/ListPageHeader.h"
#include "tests/pages/ListTestData.h"
#include "tests/pages/PageProbe.h"
#include "tests/pages/SyncRig.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Screenshot.h"
#include "ui/RoundedButton.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace PageProbe;

namespace {

const QByteArray dictionaryPath = SyncManager::dictionaryPath;

class DictionaryViewTest : public testing::Test, protected SyncRig
{
protected:
    std::unique_ptr<DictionaryView> makePage(QSize size = {700, 800})
    {
        auto page = std::make_unique<DictionaryView>(listPage());
        page->resize(size);
        return page;
    }

    std::unique_ptr<DictionaryView> showPage(QSize size = {700, 800})
    {
        auto page = makePage(size);
        page->show();
        settle();
        return page;
    }

    // The words of the rows on screen, top to bottom.
    static QStringList shownWords(DictionaryView& page)
    {
        QStringList words;
        for (QWidget* row : rowsTopToBottom(page, "word"))
            words.append(row->property("word").toString());
        return words;
    }

    static void removeRow(DictionaryView& page, const QString& word) { clickInRow(page, "word", word, "Remove"); }

    static RoundedButton* addButton(DictionaryView& page) { return qobject_cast<RoundedButton*>(button(page, "Add")); }

    static QStringList wordsIn(const QByteArray& body)
    {
        return QJsonDocument::fromJson(body).object().value("words").toVariant().toStringList();
    }
};

} // namespace

TEST_F(DictionaryViewTest, showsTheStoredWordsSortedWithTheCountAndTheLearnedWords)
{
    settings.setDictionaryWords(ListTestData::fortyWords());
    settings.store().setString(Settings::learnedWordsKey,
                               QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap([] {
                                                     QVariantMap map;
                                                     const auto learned = ListTestData::learnedWords();
                                                     for (auto it = learned.begin(); it != learned.end(); ++it)
                                                         map.insert(it.key(), it.value());
                                                     return map;
                                                 }()))
                                                     .toJson(QJsonDocument::Compact)));
    auto page = showPage();
    EXPECT_EQ(page->header().countText(), "40 words");
    EXPECT_TRUE(page->showsSearchField());
    const QStringList shown = shownWords(*page);
    ASSERT_EQ(shown.size(), 40);
    EXPECT_EQ(shown.first(), "Aarhus");
    EXPECT_EQ(shown.mid(shown.indexOf("Vipps"), 3), (QStringList{"Vipps", "Västerås", "kvartalsrapport"}));
    EXPECT_EQ(shown.last(), "Þingvellir");
    EXPECT_EQ(settings.pageDictionaryWords(), ListTestData::fortyWords()); // stored order kept

    const QStringList texts = shownTexts(*page);
    for (const char* text : {"Dictionary", "Learned Words", "Automatically learned from your transcriptions.",
                             "ENGLISH", "NORWEGIAN", "SWEDISH"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    EXPECT_LT(texts.indexOf("ENGLISH"), texts.indexOf("NORWEGIAN"));
    EXPECT_LT(texts.indexOf("NORWEGIAN"), texts.indexOf("SWEDISH"));
    EXPECT_EQ(shownTexts(*page).count("fika"), 1);
    EXPECT_FALSE(saveScreenshot(*page, "dictionary").isEmpty());
    auto* scroll = page->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle();
    EXPECT_FALSE(saveScreenshot(*page, "dictionary-learned").isEmpty());

    QWidget tall;
    auto whole = makePage({700, 2700});
    whole->setParent(&tall);
    tall.resize(700, 2700);
    tall.show();
    settle();
    EXPECT_FALSE(saveScreenshot(tall, "dictionary-whole").isEmpty());
}

TEST_F(DictionaryViewTest, returnAddsTheTrimmedWordAndClearsTheField)
{
    settings.setDictionaryWords({"Oslo"});
    auto page = showPage();
    QLineEdit* field = page->addField();
    QTest::keyClicks(field, "  Hello\t");
    EXPECT_TRUE(addButton(*page)->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(settings.pageDictionaryWords(), (QStringList{"Oslo", "Hello"}));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(shownWords(*page), (QStringList{"Hello", "Oslo"}));
    EXPECT_EQ(page->header().countText(), "2 words");

    // A duplicate is ignored and the field keeps what was typed; another case is another word.
    QTest::keyClicks(field, "Hello");
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(field->text(), "Hello");
    EXPECT_EQ(settings.pageDictionaryWords(), (QStringList{"Oslo", "Hello"}));
    field->setText("hello");
    QTest::mouseClick(addButton(*page), Qt::LeftButton);
    settle();
    EXPECT_EQ(settings.pageDictionaryWords(), (QStringList{"Oslo", "Hello", "hello"}));
    EXPECT_EQ(page->header().countText(), "3 words");
}

TEST_F(DictionaryViewTest, onlySpacesLeaveTheAddButtonGreyAndReturnDoesNothing)
{
    auto page = showPage();
    page->addField()->setText(" \t ");
    RoundedButton* add = addButton(*page);
    ASSERT_TRUE(add);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(add->currentFill(), add->look().disabledFill);
    QTest::keyClick(page->addField(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(settings.store().contains(Settings::dictionaryKey));
    EXPECT_EQ(page->addField()->text(), " \t ");
    EXPECT_TRUE(shownTexts(*page).contains("No custom words yet"));
    EXPECT_EQ(page->header().countText(), "0 words");
}

TEST_F(DictionaryViewTest, theSearchFieldComesAtSixWordsAndTakesItsTextAlongWhenItGoes)
{
    settings.setDictionaryWords({"banana", "Apple", "apple", "Zebra", "Øl"});
    auto page = showPage();
    EXPECT_FALSE(page->showsSearchField());
    QTest::keyClicks(page->addField(), "Åse");
    QTest::keyClick(page->addField(), Qt::Key_Return);
    settle();
    ASSERT_TRUE(page->showsSearchField());
    EXPECT_EQ(page->searchLineEdit()->placeholderText(), "Search words...");

    QTest::keyClicks(page->searchLineEdit(), "APP");
    settle();
    EXPECT_EQ(shownWords(*page), (QStringList{"Apple", "apple"}));
    EXPECT_EQ(page->header().countText(), "6 words"); // the badge counts every word
    page->searchLineEdit()->setText("xyz");
    settle();
    EXPECT_TRUE(shownTexts(*page).contains("No matches"));
    EXPECT_FALSE(saveScreenshot(*page, "dictionary-no-matches").isEmpty());

    page->searchLineEdit()->setText("a");
    settle();
    removeRow(*page, "banana");
    EXPECT_FALSE(page->showsSearchField());
    EXPECT_TRUE(page->searchText().isEmpty());
    EXPECT_EQ(shownWords(*page), (QStringList{"Apple", "Zebra", "apple", "Åse", "Øl"}));
}

TEST_F(DictionaryViewTest, theCrossRemovesEveryEqualEntryAndOnlyTheirRows)
{
    settings.setDictionaryWords({"Kari", "Ola", "Kari", "Per"});
    auto page = showPage();
    EXPECT_EQ(shownWords(*page), (QStringList{"Kari", "Kari", "Ola", "Per"}));
    QWidget* ola = withProperty(*page, "word", "Ola").value(0);
    removeRow(*page, "Kari");
    EXPECT_EQ(settings.pageDictionaryWords(), (QStringList{"Ola", "Per"}));
    EXPECT_EQ(shownWords(*page), (QStringList{"Ola", "Per"}));
    EXPECT_EQ(withProperty(*page, "word", "Ola").value(0), ola); // the row kept
    EXPECT_EQ(page->rows().rows().size(), 2);
    EXPECT_FALSE(saveScreenshot(*page, "dictionary-after-remove").isEmpty());
}

TEST_F(DictionaryViewTest, learnedWordsAreGroupedByLanguageCodeAndTheCardHugsItsContent)
{
    settings.store().setString(Settings::learnedWordsKey, R"({"sv":["hej"],"no":["hei","takk"],"xx":[]})");
    auto page = showPage();
    const QStringList texts = shownTexts(*page);
    const qsizetype norwegian = texts.indexOf("NORWEGIAN");
    ASSERT_GE(norwegian, 0);
    EXPECT_EQ(texts.mid(norwegian, 6), (QStringList{"NORWEGIAN", "hei", "takk", "SWEDISH", "hej", "XX"}));
    auto* card = page->findChild<LearnedWordsCard*>();
    ASSERT_TRUE(card);
    EXPECT_LT(card->cardWidth(card->width()), card->width() / 2);
    EXPECT_FALSE(saveScreenshot(*page, "dictionary-few-learned").isEmpty());

    for (const char* unreadable : {"{}", R"({"sv":["hej"],"no":"hei"})", R"(["hei"])"}) {
        settings.store().setString(Settings::learnedWordsKey, unreadable);
        auto fresh = showPage();
        EXPECT_FALSE(fresh->findChild<LearnedWordsCard*>()) << unreadable;
        EXPECT_FALSE(shownTexts(*fresh).contains("Learned Words")) << unreadable;
    }
}

TEST_F(DictionaryViewTest, signedOutNothingIsSynced)
{
    auto page = showPage();
    QTest::keyClicks(page->addField(), "Kari");
    QTest::keyClick(page->addField(), Qt::Key_Return);
    removeRow(*page, "Kari");
    QTest::qWait(50);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(DictionaryViewTest, signedInEachShowingPullsAndEachChangePushes)
{
    loggedIn = true;
    settings.setDictionaryWords({"Ola"});
    service.script("GET", dictionaryPath, {.body = R"({"words":["Kari","Ola"],"deletedWords":[]})"});
    service.script("PUT", dictionaryPath, {.body = "{}"});
    auto page = makePage();
    QSignalSpy synced(&sync, &SyncManager::lastSyncDateChanged);
    page->show();
    // The pull merges, stores, pushes the merged list, and the page reloads.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownWords(*page) == QStringList{"Kari", "Ola"}; }, 5000));
    EXPECT_EQ(service.requests("GET", dictionaryPath).size(), 1);
    ASSERT_TRUE(service.waitForRequests(2));

    QTest::keyClicks(page->addField(), "Per");
    QTest::keyClick(page->addField(), Qt::Key_Return);
    ASSERT_TRUE(service.waitForRequests(3));
    EXPECT_EQ(wordsIn(service.requests("PUT", dictionaryPath).last().body), (QStringList{"Kari", "Ola", "Per"}));
    removeRow(*page, "Ola");
    ASSERT_TRUE(service.waitForRequests(4));
    EXPECT_EQ(wordsIn(service.requests("PUT", dictionaryPath).last().body), (QStringList{"Kari", "Per"}));
    EXPECT_EQ(service.requests("GET", dictionaryPath).size(), 1);
}

TEST_F(DictionaryViewTest, aNewSyncDateReloadsAndTheIndicatorFollowsTheSync)
{
    loggedIn = true;
    auto page = showPage();
    service.script("PUT", dictionaryPath, {.body = "{}", .holdUntilReleased = true});
    settings.setDictionaryWords({"Stored", "behind"}); // the page does not know yet
    sync.pushDictionary();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->header().showsSyncing(); }, 2000));
    EXPECT_TRUE(shownWords(*page).isEmpty());
    service.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->header().showsSyncing(); }, 5000));
    settle();
    EXPECT_EQ(shownWords(*page), (QStringList{"Stored", "behind"}));
}

TEST_F(DictionaryViewTest, aPullThatEndsAfterThePageHasGoneChangesNothing)
{
    loggedIn = true;
    service.script("GET", dictionaryPath,
                   {.body = R"({"words":["Kari"],"deletedWords":[]})", .holdUntilReleased = true});
    service.script("PUT", dictionaryPath, {.body = "{}"});
    auto page = showPage();
    ASSERT_TRUE(service.waitForRequests(1));
    page.reset();
    QSignalSpy synced(&sync, &SyncManager::lastSyncDateChanged);
    service.release();
    ASSERT_TRUE(synced.wait(5000));
    settle();
    EXPECT_EQ(settings.pageDictionaryWords(), QStringList{"Kari"});
}

TEST_F(DictionaryViewTest, aChangeTouchesOnlyItsRowAndKeepsScrollFocusAndTheOtherRows)
{
    settings.setDictionaryWords(ListTestData::fortyWords());
    auto page = showPage({700, 500});
    auto* scroll = page->findChild<QScrollArea*>();
    scroll->verticalScrollBar()->setValue(400);
    const QWidget* vipps = withProperty(*page, "word", "Vipps").value(0);
    page->addField()->setFocus();
    QTest::keyClicks(page->addField(), "Bergen");
    QTest::keyClick(page->addField(), Qt::Key_Return);
    settle();

    EXPECT_EQ(page->rows().rows().size(), 41); // one row more, the others kept
    EXPECT_EQ(withProperty(*page, "word", "Vipps").value(0), vipps);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 400);
    EXPECT_TRUE(page->addField()->hasFocus());

    // A search hides and shows rows: none is made anew.
    page->searchLineEdit()->setFocus();
    QTest::keyClicks(page->searchLineEdit(), "vi");
    settle();
    EXPECT_EQ(shownWords(*page), (QStringList{"Vipps", "Øyvind"}));
    EXPECT_TRUE(page->searchLineEdit()->hasFocus());
    QTest::keyClick(page->searchLineEdit(), Qt::Key_Backspace);
    QTest::keyClick(page->searchLineEdit(), Qt::Key_Backspace);
    settle();
    EXPECT_EQ(shownWords(*page).size(), 41);
    EXPECT_EQ(withProperty(*page, "word", "Vipps").value(0), vipps);

    removeRow(*page, "Bergen");
    EXPECT_EQ(page->rows().rows().size(), 40);
    EXPECT_EQ(withProperty(*page, "word", "Vipps").value(0), vipps);
}

TEST_F(DictionaryViewTest, eachShowingStartsFreshWithTheStoredWordsAndEmptyFields)
{
    settings.setDictionaryWords(ListTestData::fortyWords());
    auto page = showPage({700, 500});
    QTest::keyClicks(page->searchLineEdit(), "vi");
    QTest::keyClicks(page->addField(), "Berg");
    page->findChild<QScrollArea*>()->verticalScrollBar()->setValue(200);
    page->hide();
    settings.setDictionaryWords({"Ola", "Kari"}); // changed while away (a hand edit, another window)
    page->show();
    settle();
    EXPECT_EQ(shownWords(*page), (QStringList{"Kari", "Ola"}));
    EXPECT_TRUE(page->searchText().isEmpty());
    EXPECT_TRUE(page->addField()->text().isEmpty());
    EXPECT_EQ(page->findChild<QScrollArea*>()->verticalScrollBar()->value(), 0);
}

TEST_F(DictionaryViewTest, aWindowRestoredFromTheTaskbarKeepsWhatWasTyped)
{
    settings.setDictionaryWords(ListTestData::fortyWords());
    QWidget window;
    auto* page = new DictionaryView(listPage(), &window);
    window.resize(700, 500);
    page->resize(700, 500);
    window.show();
    settle();
    QTest::keyClicks(page->searchLineEdit(), "vi");
    QTest::keyClicks(page->addField(), "Berg");
    window.showMinimized();
    window.showNormal();
    settle();
    EXPECT_EQ(page->searchText(), "vi");
    EXPECT_EQ(page->newWord(), "Berg");
}

TEST_F(DictionaryViewTest, largeListsOpenWithTheirFirstRowsAndFillInOnTheFollowingTurns)
{
    QStringList many;
    for (int i = 0; i < 3000; ++i)
        many.append(QStringLiteral("ord%1").arg(i, 4, 10, QLatin1Char('0')));
    settings.setDictionaryWords(many);
    settings.store().setString(Settings::learnedWordsKey,
                               QString::fromUtf8(QJsonDocument(QJsonObject{{"no", QJsonArray::fromStringList(many)}})
                                                     .toJson(QJsonDocument::Compact)));
    auto page = makePage();
    page->show();
    EXPECT_EQ(page->header().countText(), "3000 words");
    EXPECT_LT(page->rows().rows().size(), 3000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->rows().isComplete(); }, 20000));
    QStringList made;
    for (QWidget* row : page->rows().rows())
        made.append(row->property("word").toString());
    EXPECT_EQ(made, many);
    // Only the rows near the screen are shown widgets; the last shows once scrolled to.
    EXPECT_EQ(shownTexts(*page).count("ord2999"), 1); // the learned word's chip
    page->findChild<QScrollArea*>()->ensureWidgetVisible(page->rows().rows().last());
    settle();
    EXPECT_EQ(shownTexts(*page).count("ord2999"), 2); // and the row
    EXPECT_FALSE(page->rows().rows().first()->isVisible());
}
