#include "shell/MenuBarView.h"

#include "engine/RelativeTime.h"
#include "tests/app/ShellRig.h"
#include "tests/pages/PageProbe.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Screenshot.h"
#include "ui/ClampedText.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

namespace {

using State = RecordingManager::State;

class MenuBarViewTest : public testing::Test, protected ShellRig
{
protected:
    // The key tap runs when the keyboards can be read, on keyboards that report Fn or not.
    MenuBarView& make(bool keyboardAccess = true, bool keyboardHasFn = true)
    {
        permissions.trusted = keyboardAccess;
        tap.keyboardHasFn = keyboardHasFn;
        if (!keyboardAccess)
            listener.stop();
        listener.startFnKeyListening();
        view = std::make_unique<MenuBarView>(MenuBarView::Collaborators{
            rig.manager, rig.history, listener, status(), rig.pasteboard, [this] { ++mainWindowOpened; },
            [this] { ++quitCalls; }, [this] { ++accessibilityPrompts; }, [this] { ++keyGuidances; },
            [this] { return now; }, QLocale(QLocale::English, QLocale::UnitedStates)});
        return *view;
    }
    MenuBarView& shown(bool keyboardAccess = true, bool keyboardHasFn = true)
    {
        make(keyboardAccess, keyboardHasFn).show();
        PageProbe::settle();
        return *view;
    }
    template <class W = QWidget> W* find(const char* name) const
    {
        W* widget = view->findChild<W*>(QString::fromLatin1(name));
        return widget && widget->isVisibleTo(view.get()) ? widget : nullptr;
    }
    QString text(const char* name) const
    {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QString();
    }
    void setState(State state)
    {
        rig.manager.setState(state);
        PageProbe::settle();
    }
    HistoryStore::Entry entry(const QString& id, const QString& text, qint64 secondsAgo) const
    {
        return {id, text, now.addSecs(-secondsAgo), 2.0};
    }

    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    int mainWindowOpened = 0;
    int quitCalls = 0;
    int accessibilityPrompts = 0;
    int keyGuidances = 0;
    std::unique_ptr<MenuBarView> view;
};

} // namespace

TEST_F(MenuBarViewTest, theSetupCardShowsWhileAKeyStepIsOpenAndSetsTheCardsAreaCap)
{
    shown(true, true);
    EXPECT_EQ(view->size(), QSize(340, 460));
    EXPECT_EQ(find("setupCard"), nullptr);
    EXPECT_EQ(view->cardsArea()->maximumHeight(), 100);

    shown(false, true);
    EXPECT_NE(find("setupCard"), nullptr);
    EXPECT_EQ(view->cardsArea()->maximumHeight(), 200);
    EXPECT_TRUE(PageProbe::shownTexts(*view).contains("Keyboard Access"));
    find<QAbstractButton>("accessibilityRow")->click();
    EXPECT_EQ(accessibilityPrompts, 1);

    shown(true, false);
    EXPECT_NE(find("setupCard"), nullptr);
    EXPECT_TRUE(PageProbe::shownTexts(*view).contains("Fn Key Not Reported"));
    find<QAbstractButton>("accessibilityRow")->click();
    EXPECT_EQ(keyGuidances, 1) << "how to use another key, or Ctrl+Shift+A";
    EXPECT_EQ(accessibilityPrompts, 1);

    rig.settings.setUseCtrlShiftA(true);
    shown(true, false);
    EXPECT_EQ(find("setupCard"), nullptr) << "Ctrl+Shift+A chosen: nothing to set up";
}

TEST_F(MenuBarViewTest, theRefreshRetriesTheFnKeyListenerUntilItRunsAndThenDropsTheSetupCard)
{
    tap.startSucceeds = false;
    listener.startFnKeyListening();
    ASSERT_FALSE(listener.isUsingFnHotkey());
    shown(false, true);
    EXPECT_EQ(text("statusHint"), "Ctrl+Shift+A to record");

    permissions.trusted = true;
    const int startsBefore = tap.startCalls;
    view->refreshStatus();
    EXPECT_GT(tap.startCalls, startsBefore);
    EXPECT_FALSE(view->keys().keyboardAccessDone) << "the tap does not run: the key cannot be read";
    EXPECT_NE(find("setupCard"), nullptr);

    tap.startSucceeds = true;
    view->refreshStatus();
    EXPECT_TRUE(view->keys().triggerKeyWorks) << "the same tick that started the listener";
    PageProbe::settle();
    EXPECT_EQ(find("setupCard"), nullptr);
    EXPECT_EQ(text("statusHint"), "Hold Fn or double-tap Fn");
    const int starts = tap.startCalls;
    view->refreshStatus();
    EXPECT_EQ(tap.startCalls, starts) << "a running listener is not started again";
}

TEST_F(MenuBarViewTest, theRefreshRunsOnlyWhileThePopoverIsShownAndNothingShowsBeforeItsFirstTick)
{
    make(false, false);
    EXPECT_FALSE(view->isRefreshing());
    permissions.trusted = true;
    view->show();
    EXPECT_TRUE(view->isRefreshing());
    EXPECT_FALSE(view->keys().keyboardAccessDone) << "the setup keeps its first reading until the first tick";
    view->hide();
    EXPECT_FALSE(view->isRefreshing());
    view->show();
    EXPECT_TRUE(view->isRefreshing());
}

TEST_F(MenuBarViewTest, theStatusCardAndTheLiveBadgeFollowTheState)
{
    shown();
    EXPECT_EQ(text("statusTitle"), "Ready");
    EXPECT_EQ(find("liveBadge"), nullptr);
    saveScreenshot(*view, "popover-idle-empty");

    setState(State::recording);
    EXPECT_EQ(text("statusTitle"), "Listening...");
    EXPECT_EQ(text("statusHint"), "Tap Fn to stop");
    EXPECT_NE(find("liveBadge"), nullptr);
    saveScreenshot(*view, "popover-recording");

    setState(State::transcribing);
    EXPECT_EQ(text("statusTitle"), "Transcribing...");
    EXPECT_EQ(text("statusHint"), "Processing your speech");
    EXPECT_EQ(find("liveBadge"), nullptr);
}

TEST_F(MenuBarViewTest, aChangeWhileHiddenShowsAtTheNextShow)
{
    shown();
    view->hide();
    setState(State::recording);
    view->show();
    PageProbe::settle();
    EXPECT_EQ(text("statusTitle"), "Listening...");
}

TEST_F(MenuBarViewTest, anErrorMessageShowsInFullInTheBannerAboveTheCards)
{
    rig.microphone.current = MicrophoneAccess::Status::denied;
    shown();
    EXPECT_FALSE(view->errorBanner()->isVisible());
    rig.manager.startRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->errorBanner()->isVisible(); }, 2000));
    auto* message = find<QLabel>("errorText");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), *rig.manager.errorMessage());
    EXPECT_TRUE(message->wordWrap());
    // Seen without scrolling: the whole message lies inside the popover, above the cards.
    const QRect inPopover(message->mapTo(view.get(), QPoint()), message->size());
    EXPECT_TRUE(view->rect().contains(inPopover));
    EXPECT_LT(inPopover.bottom(), view->cardsArea()->y());
    EXPECT_GE(message->height(), message->heightForWidth(message->width())) << "not cut";
    saveScreenshot(*view, "popover-error");
}

// A text not pasted because another window came to the front: the banner says where it is.
TEST_F(MenuBarViewTest, aTextThatWasNotPastedIsToldInTheBanner)
{
    rig.replyText("hei");
    shown();
    rig.manager.startRecording();
    spinOnce();
    input.feed(std::vector<float>(48000, 0.01f));
    clock.advance(0.5);
    rig.manager.stopRecording();
    rig.workspace.window = 2;
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.history.entries().size() == 1; }, 5000));
    PageProbe::settle();
    EXPECT_TRUE(rig.pastes.isEmpty());
    EXPECT_TRUE(view->errorBanner()->isVisible());
    auto* message = find<QLabel>("errorText");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QString::fromUtf8(RecordingManager::windowChangedMessage));
    saveScreenshot(*view, "popover-not-pasted");
}

TEST_F(MenuBarViewTest, anEmptyHistoryShowsTheHintAndNoRecentHeading)
{
    for (bool fn : {true, false}) {
        shown(true, fn);
        auto* hint = find<ClampedText>("emptyHistoryText");
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->text(), fn ? "Hold Fn or double-tap Fn to dictate" : "Press Ctrl+Shift+A to dictate");
        EXPECT_FALSE(PageProbe::shownTexts(*view).contains("Recent"));
    }
}

TEST_F(MenuBarViewTest, theRecentListShowsEveryEntryNewestFirstWithItsCountAndRelativeTime)
{
    rig.history.setEntries({entry("A", "Første diktering i dag", 90), entry("B", "En lengre tekst som går over flere "
                                                                             "linjer i lista og blir kuttet etter tre "
                                                                             "linjer fordi den er så veldig lang at den "
                                                                             "ikke får plass",
                                                                             3 * 3600),
                            entry("C", "Hei", 2 * 86400)});
    shown();
    EXPECT_EQ(text("recentCount"), "3");
    QStringList rows;
    QStringList times;
    for (QWidget* row : PageProbe::visible<QWidget>(*view)) {
        if (row->objectName().startsWith("historyRow_")) {
            rows.append(row->objectName().mid(11));
            times.append(row->findChild<QLabel*>("relativeTime")->text());
        }
    }
    EXPECT_EQ(rows, QStringList({"A", "B", "C"}));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(times.value(0), abbreviatedRelativeTime(now.addSecs(-90), now, english));
    EXPECT_EQ(times.value(2), abbreviatedRelativeTime(now.addSecs(-2 * 86400), now, english));
    saveScreenshot(*view, "popover-recent");

    std::unique_ptr<QMenu> menu(view->historyContextMenu(rig.history.entries().at(1)));
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), "Copy");
    EXPECT_EQ(menu->actions().at(1)->text(), "Delete");
    menu->actions().at(0)->trigger();
    EXPECT_EQ(QString::fromUtf8(rig.pasteboard.items().value(0).data), rig.history.entries().at(1).text);
    menu->actions().at(1)->trigger();
    PageProbe::settle();
    EXPECT_EQ(text("recentCount"), "2");
    ASSERT_EQ(HistoryStore(rig.settings).entries().size(), 2) << "saved at once";
    EXPECT_EQ(HistoryStore(rig.settings).entries().at(1).id, "C");
}

TEST_F(MenuBarViewTest, theHeaderButtonsOpenTheMainWindowAndQuit)
{
    shown();
    find<QAbstractButton>("openVumo")->click();
    EXPECT_EQ(mainWindowOpened, 1);
    find<QAbstractButton>("quit")->click();
    EXPECT_EQ(quitCalls, 1);
}

TEST_F(MenuBarViewTest, aStateChangeOrADeleteKeepsTheRecentListsPlaceAndRows)
{
    QList<HistoryStore::Entry> entries;
    for (int i = 0; i < 30; ++i)
        entries.append(entry(QString::number(i), QStringLiteral("Diktering nummer %1").arg(i), 60 * i));
    rig.history.setEntries(entries);
    shown();
    auto* list = find<QScrollArea>("recentList");
    ASSERT_TRUE(list);
    QScrollBar* bar = list->verticalScrollBar();
    bar->setValue(bar->maximum());
    const int bottom = bar->value();
    ASSERT_GT(bottom, 0);
    QWidget* kept = find("historyRow_20");

    setState(State::recording);
    setState(State::idle);
    EXPECT_EQ(bar->value(), bottom);
    EXPECT_EQ(find("historyRow_20"), kept);

    view->deleteHistoryEntry(rig.history.entries().at(28));
    PageProbe::settle();
    EXPECT_FALSE(find("historyRow_28"));
    EXPECT_EQ(find("historyRow_20"), kept);
    EXPECT_GE(bar->value(), bottom - 80); // still at the bottom, less the row gone
    EXPECT_EQ(text("recentCount"), "29");
}

TEST_F(MenuBarViewTest, longTextsCostWhatTheirThreeLinesCost)
{
    // One entry of 1 MB (it once never opened) and others of 10,000 characters: each row shows three
    // lines, the last ending in an ellipsis.
    QString huge;
    while (huge.size() < (1 << 20))
        huge += QStringLiteral("langt ord og enda lengre setninger ");
    QList<HistoryStore::Entry> entries{entry("huge", huge, 10)};
    for (int i = 0; i < 20; ++i)
        entries.append(entry(QString::number(i), huge.left(10000), 60 * i));
    rig.history.setEntries(entries);
    shown();
    for (QWidget* row : PageProbe::visible<QWidget>(*view)) {
        if (!row->objectName().startsWith("historyRow_"))
            continue;
        auto* text = row->findChild<ClampedText*>();
        const QStringList lines = text->visibleLines(text->width());
        ASSERT_EQ(lines.size(), 3) << row->objectName().toStdString();
        EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
        EXPECT_TRUE(huge.startsWith(lines.first()));
    }
}
