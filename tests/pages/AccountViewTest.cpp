#include "pages/AccountView.h"

#include "account/AuthManager.h"
#include "account/SyncManager.h"
#include "engine/HistoryStore.h"
#include "tests/pages/PageProbe.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/FakeWebAuthSession.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Screenshot.h"
#include "tests/support/StandInService.h"
#include "tests/support/TestSettings.h"
#include "ui/Spinner.h"

#include <QAbstractButton>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

const QString explanation
    = QStringLiteral("Sign in with your Apple ID to sync your dictionary and settings across your devices.");

class AccountViewTest : public testing::Test, protected TestSettings
{
protected:
    void make()
    {
        auth = std::make_unique<AuthManager>(
            AuthManager::Collaborators{secrets, settings, [this]() -> QNetworkAccessManager& { return network; },
                                       webAuth, service.baseUrl(), [this] { sync->syncAll(); }});
        sync = std::make_unique<SyncManager>(SyncManager::Collaborators{
            settings, history, [this]() -> QNetworkAccessManager& { return network; },
            [this] { return auth->loadToken(); }, [this] { return auth->isLoggedIn(); }, service.baseUrl()});
        view = std::make_unique<AccountView>(*auth, *sync);
        view->resize(640, 620);
        view->show();
        spinOnce();
    }
    void signedInAs(const VumoUser& user)
    {
        secrets.put(QString::fromLatin1(AuthManager::keychainKey), "tok-1");
        settings.setUserData(user.toJson());
        service.script("POST", "/api/auth/me", {.status = 500});
        make();
    }

    // The texts the page shows now, top to bottom.
    QStringList shownTexts() const { return PageProbe::shownTexts(*view); }
    int shownSpinners() const { return int(PageProbe::visible<Spinner>(*view).size()); }
    const QLabel* labelWith(const QString& text) const
    {
        for (const QLabel* label : view->findChildren<QLabel*>()) {
            if (label->text() == text)
                return label;
        }
        return nullptr;
    }
    void click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        spinOnce();
    }
    QUrl callbackOfTheLatestAttempt() const
    {
        const QString state = QUrlQuery(webAuth.attempts.last().url).queryItemValue(QStringLiteral("state"));
        return QUrl(QStringLiteral("vumo://auth?state=") + state + QStringLiteral("&id_token=idtoken-1"));
    }
    void screenshot(const char* name)
    {
        const QString path = saveScreenshot(*view, QString::fromLatin1(name));
        EXPECT_FALSE(path.isEmpty());
    }

    StandInService service;
    FakeSecretStore secrets;
    FakeWebAuthSession webAuth;
    QNetworkAccessManager network;
    HistoryStore history{settings};
    std::unique_ptr<AuthManager> auth;
    std::unique_ptr<SyncManager> sync;
    std::unique_ptr<AccountView> view;
};

} // namespace

TEST(AccountViewRules, accountInitials)
{
    struct Case
    {
        const char* name;
        std::optional<VumoUser> user;
        const char* expected;
    };
    const auto user = [](std::optional<QString> name, std::optional<QString> email) {
        return std::optional(VumoUser{QStringLiteral("u1"), std::move(email), std::move(name), std::nullopt});
    };
    const QList<Case> cases{
        {"noRecord", std::nullopt, "V"},
        {"neitherNameNorEmail", user(std::nullopt, std::nullopt), "V"},
        {"name", user(QStringLiteral("kari"), QStringLiteral("ola@example.no")), "K"},
        {"emailWhenNoName", user(std::nullopt, QStringLiteral("ola@example.no")), "O"},
        {"lowerCaseOSlash", user(QStringLiteral("ørjan"), std::nullopt), "Ø"},
        {"decomposedAccent", user(QStringLiteral("e\u0301mile"), std::nullopt), "E\u0301"},
        {"emojiStaysWhole", user(QStringLiteral("👩‍💻 dev"), std::nullopt), "👩‍💻"},
        {"sharpS", user(QStringLiteral("ßimon"), std::nullopt), "SS"},
        {"emptyName", user(QString(""), QStringLiteral("ola@example.no")), ""},
        {"emptyEmail", user(std::nullopt, QString("")), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AccountView::accountInitials(c.user), QString::fromUtf8(c.expected));
    }
}

TEST(AccountViewRules, displayName)
{
    EXPECT_EQ(AccountView::displayName(std::nullopt), QStringLiteral("Vumo User"));
    EXPECT_EQ(AccountView::displayName(VumoUser{"u1", QStringLiteral("a@b.no"), std::nullopt, std::nullopt}),
              QStringLiteral("Vumo User"));
    EXPECT_EQ(AccountView::displayName(VumoUser{"u1", std::nullopt, QString(""), std::nullopt}), QString());
    EXPECT_EQ(AccountView::displayName(VumoUser{"u1", std::nullopt, QStringLiteral("Åse"), std::nullopt}),
              QStringLiteral("Åse"));
}

TEST(AccountViewRules, syncStatusLine)
{
    const QDateTime now(QDate(2026, 3, 15), QTime(12, 0, 0));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(AccountView::syncStatusLine(std::nullopt, now, english), QStringLiteral("Auto-sync enabled"));
    EXPECT_EQ(AccountView::syncStatusLine(now.addSecs(-300), now, english),
              QStringLiteral("Synced 5 min. ago · Auto-sync on"));
    EXPECT_EQ(AccountView::syncStatusLine(now, now, english), QStringLiteral("Synced 0 sec. ago · Auto-sync on"));
    EXPECT_EQ(AccountView::syncStatusLine(now.addSecs(-2 * 3600), now, QLocale(QLocale::NorwegianBokmal)),
              QStringLiteral("Synced for 2 t siden · Auto-sync on"));
}

TEST_F(AccountViewTest, signedOutWithNoAttempt)
{
    make();
    EXPECT_EQ(shownTexts(),
              (QStringList{QStringLiteral("Account"), QStringLiteral("Sign in to Vumo"), explanation,
                           QStringLiteral("Sign in with Apple"), QStringLiteral("Not signed in")}));
    EXPECT_EQ(shownSpinners(), 0);
    EXPECT_EQ(view->signInButton()->size(), QSize(260, 44));
    EXPECT_TRUE(view->signInButton()->isEnabled());
    EXPECT_FALSE(view->syncNowButton()->isVisibleTo(view.get()));
    screenshot("account-signed-out");
}

TEST_F(AccountViewTest, theSignInButtonThroughBothPhasesOfAnAttempt)
{
    service.script("POST", AuthManager::exchangePath,
                   {.status = 500, .body = R"({"error":"nope"})", .holdUntilReleased = true});
    make();
    click(view->signInButton());
    ASSERT_EQ(webAuth.attempts.size(), 1);
    EXPECT_EQ(shownSpinners(), 1);
    EXPECT_TRUE(view->signInButton()->isEnabled()); // the browser phase: the user may start over
    click(view->signInButton());
    ASSERT_EQ(webAuth.attempts.size(), 2);
    EXPECT_EQ(shownSpinners(), 1);

    webAuth.callBack(callbackOfTheLatestAttempt());
    ASSERT_TRUE(service.waitForRequests(1));
    spinOnce();
    EXPECT_FALSE(view->signInButton()->isEnabled()); // the exchange runs
    EXPECT_EQ(shownSpinners(), 1);
    screenshot("account-signing-in");
    click(view->signInButton());
    EXPECT_EQ(webAuth.attempts.size(), 2);

    service.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !auth->isLoading(); }, 5000));
    spinOnce();
    const QString message = QStringLiteral("Sign-in failed (server error 500). Please try again.");
    EXPECT_TRUE(shownTexts().contains(message));
    ASSERT_TRUE(labelWith(message));
    EXPECT_EQ(labelWith(message)->palette().color(QPalette::WindowText), QColor(255, 149, 0));
    EXPECT_EQ(shownSpinners(), 0);
    EXPECT_TRUE(view->signInButton()->isEnabled());
    screenshot("account-sign-in-failed");
    view->resize(360, 620); // a narrow window: the texts wrap, the button keeps its size
    spinOnce();
    EXPECT_EQ(view->signInButton()->size(), QSize(260, 44));
    screenshot("account-sign-in-failed-narrow");
    view->resize(640, 620);

    // The next attempt clears the message; a cancelled one shows none.
    click(view->signInButton());
    EXPECT_FALSE(shownTexts().contains(message));
    webAuth.fail(WebAuthSession::Error::Code::cancelled, QStringLiteral("No answer came."));
    spinOnce();
    EXPECT_EQ(shownTexts().last(), QStringLiteral("Not signed in"));
    EXPECT_EQ(shownSpinners(), 0);
}

TEST_F(AccountViewTest, signedInLayout)
{
    signedInAs({"u1", QStringLiteral("orjan@example.no"), QStringLiteral("ørjan Nordmann"), std::nullopt});
    EXPECT_EQ(shownTexts(),
              (QStringList{QStringLiteral("Account"), QStringLiteral("Ø"), QStringLiteral("ørjan Nordmann"),
                           QStringLiteral("orjan@example.no"), QStringLiteral("Sync"),
                           QStringLiteral("Dictionary & Snippets"), QStringLiteral("Auto-sync enabled"),
                           QStringLiteral("Sync Now"), QStringLiteral("Sign Out")}));
    EXPECT_TRUE(view->syncNowButton()->isEnabled());
    EXPECT_EQ(shownSpinners(), 0);
    screenshot("account-signed-in");
}

TEST_F(AccountViewTest, aRecordWithoutNameOrEmail)
{
    signedInAs({"u1", std::nullopt, std::nullopt, std::nullopt});
    const QStringList texts = shownTexts();
    EXPECT_EQ(texts.mid(0, 3),
              (QStringList{QStringLiteral("Account"), QStringLiteral("V"), QStringLiteral("Vumo User")}));
    EXPECT_EQ(texts.value(3), QStringLiteral("Sync")); // no email line
}

TEST_F(AccountViewTest, syncNowShowsItsSpinnerThenTheTimeOfTheSync)
{
    signedInAs({"u1", QStringLiteral("kari@example.no"), QStringLiteral("Kari"), std::nullopt});
    service.script("GET", SyncManager::dictionaryPath,
                   {.body = R"({"words":[],"deletedWords":[]})", .holdUntilReleased = true});
    service.script("PUT", SyncManager::dictionaryPath, {.body = "{}"});
    service.script("GET", SyncManager::snippetsPath, {.body = R"({"snippets":[]})"});
    service.script("PUT", SyncManager::snippetsPath, {.body = "{}"});
    service.script("GET", SyncManager::statsPath, {.body = "{}"});
    click(view->syncNowButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sync->isSyncing(); }, 2000));
    spinOnce();
    EXPECT_FALSE(view->syncNowButton()->isEnabled());
    EXPECT_EQ(shownSpinners(), 1);
    screenshot("account-syncing");

    service.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sync->isSyncing() && sync->lastSyncDate(); }, 5000));
    spinOnce();
    EXPECT_TRUE(view->syncNowButton()->isEnabled());
    EXPECT_EQ(shownSpinners(), 0);
    const QString status = shownTexts().value(6);
    EXPECT_TRUE(status.startsWith(QStringLiteral("Synced "))) << status.toStdString();
    EXPECT_TRUE(status.endsWith(QStringLiteral(" · Auto-sync on"))) << status.toStdString();
    screenshot("account-synced");
}

TEST_F(AccountViewTest, signOutSwitchesToTheSignedOutLayout)
{
    signedInAs({"u1", std::nullopt, QStringLiteral("Kari"), std::nullopt});
    click(view->signOutButton());
    EXPECT_EQ(shownTexts().last(), QStringLiteral("Not signed in"));
    EXPECT_FALSE(auth->isLoggedIn());
}

// With the keyring gone, the sign-out still ends the session, and the page says the token stayed.
TEST_F(AccountViewTest, aSignOutTheKeyringCannotFinishSaysSo)
{
    signedInAs({"u1", std::nullopt, QStringLiteral("Kari"), std::nullopt});
    secrets.reachable = false;
    click(view->signOutButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return auth->authError().has_value(); }, 5000));
    const QStringList texts = shownTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Not signed in")));
    EXPECT_TRUE(texts.contains(QStringLiteral(
        "Signed out, but your keyring couldn't remove the session. Vumo removes it the next time it starts.")))
        << texts.join('\n').toStdString();
    screenshot("account-signed-out-token-kept");
}
