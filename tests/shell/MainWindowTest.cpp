#include "shell/MainWindowController.h"

#include "account/AuthManager.h"
#include "account/SyncManager.h"
#include "engine/HistoryStore.h"
#include "engine/HotkeyListener.h"
#include "pages/AccountView.h"
#include "pages/DictionaryView.h"
#include "pages/HomeView.h"
#include "pages/ModeEditorSheet.h"
#include "pages/PlaceholderView.h"
#include "pages/SettingsView.h"
#include "pages/SnippetEditorSheet.h"
#include "pages/SnippetsView.h"
#include "pages/StyleView.h"
#include "shell/SidebarRow.h"
#include "ui/KitButton.h"
#include "ui/PlainButton.h"
#include "tests/pages/ListTestData.h"
#include "tests/pages/PageProbe.h"
#include "tests/pages/PageTestData.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeGlobalHotkey.h"
#include "tests/support/FakeKeyEventTap.h"
#include "tests/support/FakeMicrophoneAccess.h"
#include "tests/support/FakePasteboard.h"
#include "tests/support/FakePermissions.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/FakeSystemSettings.h"
#include "tests/support/FakeWebAuthSession.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSettings.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The pages of the program, built from in-memory collaborators, with a count of what was built.
class MainWindowTest : public testing::Test, protected TestSettings
{
protected:
    QWidget* makePage(SidebarPage page)
    {
        built.append(page);
        switch (page) {
        case SidebarPage::home:
            return new HomeView({history, sync, settings, pasteboard, [] { return false; }});
        case SidebarPage::mode:
            return new StyleView(settings);
        case SidebarPage::notes:
            return new PlaceholderView("note.text", "Notes", "Quick voice notes saved for later reference.");
        case SidebarPage::account:
            return new AccountView(auth, sync);
        case SidebarPage::settings:
            return new SettingsView({settings, {permissions, microphone, listener, tap, settings}, systemSettings});
        case SidebarPage::dictionary:
            return new DictionaryView({settings, sync, [] { return false; }});
        case SidebarPage::snippets:
            return new SnippetsView({settings, sync, [] { return false; }});
        }
        Q_UNREACHABLE();
        return nullptr;
    }
    MainWindowView& view() const { return *controller.view(); }

    // Long names and full lists on every page, so the narrowest window has the most to fit.
    void fillEveryPage()
    {
        history.setEntries(PageTestData::week());
        QList<CustomMode> modes = PageTestData::threeModes();
        modes[0].name = "Formell e-post til kunder, leverandører og samarbeidspartnere i hele Norden";
        settings.setCustomModes(modes);
        settings.setDictionaryWords(ListTestData::fortyWords());
        settings.setSnippets(ListTestData::fifteenSnippets());
    }

    HistoryStore history{settings};
    QNetworkAccessManager network;
    SyncManager sync{{settings, history, [this]() -> QNetworkAccessManager& { return network; },
                      [] { return std::optional<QString>(); }, [] { return false; },
                      QStringLiteral("http://127.0.0.1:9")}};
    FakeSecretStore secrets;
    FakeWebAuthSession webAuth;
    AuthManager auth{{secrets, settings, [this]() -> QNetworkAccessManager& { return network; }, webAuth,
                      QStringLiteral("http://127.0.0.1:9")}};
    FakePasteboard pasteboard;
    FakePermissions permissions;
    FakeKeyEventTap tap;
    FakeGlobalHotkey hotkey;
    FakeClock clock;
    HotkeyListener listener{{permissions, tap, hotkey, clock}};
    FakeMicrophoneAccess microphone;
    FakeSystemSettings systemSettings;
    QList<SidebarPage> built;
    MainWindowController controller{[this](SidebarPage page) { return makePage(page); }};
};

// The font files this process has mapped: FreeType maps each face it opens until its engine is gone.
QSet<QString> mappedFontFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString path = QString::fromUtf8(line.mid(line.indexOf('/')));
        if (line.contains('/') && path.contains(QLatin1String("/fonts/")))
            files.insert(path);
    }
    return files;
}

} // namespace

TEST(SidebarPage, thePagesTheirTitlesSymbolsAndOrder)
{
    QStringList titles;
    QStringList icons;
    for (SidebarPage page : SidebarPages::allCases()) {
        titles.append(SidebarPages::rawValue(page));
        icons.append(SidebarPages::icon(page));
    }
    EXPECT_EQ(titles, QStringList({"Home", "Dictionary", "Snippets", "Mode", "Notes", "Account", "Settings"}));
    EXPECT_EQ(icons, QStringList({"house", "book", "text.quote", "textformat", "note.text", "person.circle",
                                  "gearshape"}));
    EXPECT_EQ(SidebarPages::mainPages(), SidebarPages::allCases().mid(0, 5));
    EXPECT_EQ(SidebarPages::fromRawValue("Mode"), SidebarPage::mode);
    EXPECT_EQ(SidebarPages::fromRawValue("mode"), std::nullopt);
    EXPECT_EQ(SidebarPages::fromRawValue(""), std::nullopt);
}

TEST_F(MainWindowTest, theFirstShowCreatesOneWindowOnTheHomePageAndLaterShowsReuseIt)
{
    EXPECT_EQ(controller.window(), nullptr);
    controller.showWindow();
    QWidget* window = controller.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Vumo");
    EXPECT_EQ(window->size(), WindowPlacement::firstGeometry(QSize(900, 600), QSize(700, 500), window->screen()->availableGeometry()).size()) << "as much of 900 x 600 as the screen holds";
    EXPECT_EQ(window->minimumSize(), QSize(700, 500));
    EXPECT_EQ(view().sidebarColumn()->minimumWidth(), 180);
    EXPECT_EQ(view().selectedPage(), SidebarPage::home);
    EXPECT_TRUE(view().sidebarButton(SidebarPage::home)->isSelected());
    EXPECT_EQ(built, QList<SidebarPage>{SidebarPage::home}) << "pages are built when first selected";

    controller.showWindow();
    EXPECT_EQ(controller.window(), window);
    EXPECT_EQ(built.size(), 1);
}

TEST_F(MainWindowTest, theSidebarListsTheUpperPagesThenAccountAndSettingsAtTheBottom)
{
    controller.showWindow();
    PageProbe::settle();
    QStringList order;
    QList<SidebarRow*> rows = view().findChildren<SidebarRow*>();
    std::sort(rows.begin(), rows.end(), [](SidebarRow* a, SidebarRow* b) { return a->y() < b->y(); });
    for (SidebarRow* row : rows)
        order.append(row->text());
    EXPECT_EQ(order, QStringList({"Home", "Dictionary", "Snippets", "Mode", "Notes", "Account", "Settings"}));
    EXPECT_GT(rows.at(5)->y() - rows.at(4)->y(), 3 * rows.at(4)->height()) << "the bottom buttons sit apart";
    EXPECT_TRUE(PageProbe::shownTexts(view()).contains("v1.0.0")) << "without a version of its own";
}

TEST_F(MainWindowTest, theSidebarShowsTheVersionTheAboutCardShows)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    controller.showWindow();
    PageProbe::settle();
    EXPECT_TRUE(PageProbe::shownTexts(view()).contains("v0.1.0"));
    EXPECT_EQ(SettingsView::versionText(), "0.1.0");
    QCoreApplication::setApplicationVersion(QString());
}

TEST_F(MainWindowTest, clickingABottomButtonShowsItsPageAndHighlightsOnlyIt)
{
    controller.showWindow();
    view().sidebarButton(SidebarPage::account)->click();
    EXPECT_EQ(view().selectedPage(), SidebarPage::account);
    for (SidebarPage page : SidebarPages::allCases())
        EXPECT_EQ(view().sidebarButton(page)->isSelected(), page == SidebarPage::account);
    EXPECT_TRUE(view().pageView(SidebarPage::account)->isVisible());
    EXPECT_FALSE(view().pageView(SidebarPage::home)->isVisible());

    view().sidebarButton(SidebarPage::home)->click();
    view().sidebarButton(SidebarPage::account)->click();
    EXPECT_EQ(built.count(SidebarPage::account), 1) << "a page is built once and kept";
}

TEST_F(MainWindowTest, aHiddenPageStopsItsTimersAndAppearsAfreshWhenShownAgain)
{
    controller.showWindow();
    view().select(SidebarPage::settings);
    auto* settingsPage = qobject_cast<SettingsView*>(view().pageView(SidebarPage::settings));
    ASSERT_NE(settingsPage, nullptr);
    EXPECT_TRUE(settingsPage->isRefreshing());
    view().select(SidebarPage::mode);
    EXPECT_FALSE(settingsPage->isRefreshing()) << "another page selected";
    view().select(SidebarPage::settings);
    EXPECT_TRUE(settingsPage->isRefreshing());

    QWidget* window = controller.window();
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(settingsPage->isRefreshing()) << "the window closed";
    controller.showWindow();
    EXPECT_EQ(view().selectedPage(), SidebarPage::settings) << "the page selected before closing";
    auto* again = qobject_cast<SettingsView*>(view().pageView(SidebarPage::settings));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isRefreshing());
}

TEST_F(MainWindowTest, ctrlWClosesTheWindowAndTheNextShowBringsItBack)
{
    controller.showWindow();
    QWidget* window = controller.window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->move(window->pos() + QPoint(40, 30));
    const QRect moved = window->geometry();
    QPointer<QWidget> closed(window);
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(controller.window(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, 1000)) << "its memory goes back";
    controller.showWindow();
    ASSERT_NE(controller.window(), nullptr);
    EXPECT_TRUE(controller.window()->isVisible());
    EXPECT_EQ(controller.window()->geometry(), moved) << "at the place it was left";
}

TEST_F(MainWindowTest, aClosedWindowLetsGoOfTheFacesItDrew)
{
    const QSet<QString> before = mappedFontFiles();
    controller.showWindow();
    QWidget* window = controller.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    for (SidebarPage page : SidebarPages::allCases()) {
        view().select(page);
        window->grab(); // every page laid out and painted
    }
    ASSERT_FALSE(mappedFontFiles().subtract(before).isEmpty()) << "the pages drew in faces of their own";
    QPointer<QWidget> closed(window);
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, 1000));
    QCoreApplication::processEvents(); // the caches are emptied on the turn after the window is gone
    EXPECT_EQ(mappedFontFiles().subtract(before).values(), QStringList()) << "still mapped after the window closed";
}

TEST_F(MainWindowTest, screenshotsOfEveryPage)
{
    controller.showWindow();
    for (SidebarPage page : SidebarPages::allCases()) {
        view().select(page);
        PageProbe::settle();
        EXPECT_FALSE(saveScreenshot(*controller.window(), "main-window-" + SidebarPages::rawValue(page).toLower())
                         .isEmpty());
    }
}

namespace {

// Each visible widget of `page` whose rectangle reaches past the sides of the page's part of the window,
// and each one-line label whose text is wider than the label (cut off rather than elided or wrapped).
QStringList outsideOrCut(QWidget& page)
{
    QWidget* window = page.window();
    const int left = page.mapTo(window, QPoint(0, 0)).x();
    QStringList found;
    for (QWidget* widget : PageProbe::visible<QWidget>(page)) {
        if (qobject_cast<QScrollBar*>(widget) || qobject_cast<QScrollBar*>(widget->parentWidget()))
            continue;
        const QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
        const QString name = widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName()
            + widget->accessibleName();
        if (rect.left() < left || rect.right() >= window->width())
            found.append(name + QStringLiteral(" at %1..%2").arg(rect.left()).arg(rect.right()));
        auto* label = qobject_cast<QLabel*>(widget);
        if (label && !label->wordWrap() && label->pixmap().isNull()
            && label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width() + 1)
            found.append(QStringLiteral("cut label \"%1\"").arg(label->text()));
    }
    return found;
}

// Lays out what the last pass changed too: a resize can ask for further layout passes.
void settleLayouts()
{
    for (int pass = 0; pass < 3; ++pass)
        PageProbe::settle();
}

} // namespace

TEST_F(MainWindowTest, atTheSmallestAndAtAFullHdSizeEveryPageFitsItsWidth)
{
    fillEveryPage();
    controller.showWindow();
    for (const QSize size : {MainWindowController::minimumSize, QSize(1920, 1080)}) {
        controller.window()->resize(size);
        for (SidebarPage page : SidebarPages::allCases()) {
            SCOPED_TRACE(SidebarPages::rawValue(page).toStdString() + " at " + std::to_string(size.width()));
            view().select(page);
            settleLayouts();
            QWidget* shown = view().pageView(page);
            EXPECT_EQ(outsideOrCut(*shown), QStringList());
        }
    }
}

TEST_F(MainWindowTest, tabReachesEveryControlOfEveryPageAndEveryIconButtonSaysWhatItDoes)
{
    fillEveryPage();
    controller.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller.window()));
    controller.window()->resize(MainWindowController::minimumSize);
    for (SidebarPage page : SidebarPages::allCases()) {
        SCOPED_TRACE(SidebarPages::rawValue(page).toStdString());
        view().select(page);
        PageProbe::settle();
        QWidget* shown = view().pageView(page);
        QSet<QWidget*> reached;
        view().sidebarButton(page)->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 400 && !reached.contains(QApplication::focusWidget()); ++i) {
            reached.insert(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (KitButton* control : PageProbe::visible<KitButton>(*shown)) {
            if (control->testAttribute(Qt::WA_TransparentForMouseEvents) || !control->isEnabled())
                continue; // a face inside another button
            const QString name = control->metaObject()->className() + QStringLiteral(" ") + control->accessibleName();
            EXPECT_TRUE(reached.contains(control)) << name.toStdString();
            if (control->text().isEmpty() && !control->isCheckable() && !qobject_cast<PlainButton*>(control)) {
                EXPECT_TRUE(!control->toolTip().isEmpty() && !control->accessibleName().isEmpty()) << name.toStdString();
            }
        }
    }
}

TEST_F(MainWindowTest, screenshotsOfEveryPageAtTheSmallestSizeWithTheFocusOnAControl)
{
    fillEveryPage();
    controller.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller.window()));
    controller.window()->resize(MainWindowController::minimumSize);
    for (SidebarPage page : SidebarPages::allCases()) {
        view().select(page);
        PageProbe::settle();
        for (KitButton* control : PageProbe::visible<KitButton>(*view().pageView(page))) {
            if (control->isEnabled() && control->focusPolicy() != Qt::NoFocus) {
                control->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        PageProbe::settle();
        EXPECT_FALSE(saveScreenshot(*controller.window(), "main-window-700x500-" + SidebarPages::rawValue(page).toLower())
                         .isEmpty());
    }
}
