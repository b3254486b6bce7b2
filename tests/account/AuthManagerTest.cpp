#include "account/AuthManager.h"

#include "platform/Defaults.h"
#include "tests/account/AuthManagerFixture.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString expiredLine = QStringLiteral("🔑 [Auth] Token expired, signing out");
const QString signedOutLine = QStringLiteral("🔑 [Auth] Signed out");
const QByteArray mePath = "/api/auth/me";

} // namespace

TEST_F(AuthManagerTest, restoresAStoredSessionAndRefreshesOnce)
{
    storeToken("tok-1");
    cacheUser(cached);
    service.script("POST", mePath, {.holdUntilReleased = true});
    auto auth = make();
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_EQ(auth->currentUser(), cached); // before any reply
    ASSERT_TRUE(service.waitForRequests(1));
    const StandInService::Request sent = service.requests().at(0);
    EXPECT_EQ(sent.method, QByteArray("POST"));
    EXPECT_EQ(sent.path, mePath);
    EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok-1"));
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    EXPECT_TRUE(sent.body.isEmpty());
    service.release();
    ASSERT_TRUE(settle(finished));
    EXPECT_EQ(service.requests().size(), 1);
}

TEST_F(AuthManagerTest, noOrEmptyTokenMeansSignedOutWithoutRequest)
{
    cacheUser(cached);
    for (const std::optional<QByteArray>& token : {std::optional<QByteArray>(), std::optional<QByteArray>("")}) {
        SCOPED_TRACE(token ? "empty" : "none");
        if (token)
            storeToken(*token);
        auto auth = make();
        EXPECT_FALSE(auth->isLoggedIn());
        EXPECT_EQ(auth->currentUser(), std::nullopt);
        EXPECT_EQ(cachedUser(), cached); // neither read nor removed
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(AuthManagerTest, refreshAnswered401SignsOut)
{
    storeToken("tok-1");
    cacheUser(cached);
    service.script("POST", mePath, {.status = 401, .body = R"({"error":"expired"})"});
    auto auth = make();
    QSignalSpy loggedIn(auth.get(), &AuthManager::isLoggedInChanged);
    ASSERT_TRUE(settle(finished));
    EXPECT_FALSE(auth->isLoggedIn());
    EXPECT_EQ(auth->currentUser(), std::nullopt);
    EXPECT_EQ(storedToken(), std::nullopt);
    EXPECT_FALSE(settings.userData());
    EXPECT_EQ(loggedIn.count(), 1);
    const QStringList lines = log.lines();
    ASSERT_EQ(lines, (QStringList{expiredLine, signedOutLine}));
}

TEST_F(AuthManagerTest, refreshReplyThatIsNotAUserLeavesTheSession)
{
    struct Case
    {
        const char* name;
        StandInService::Answer answer;
    };
    const QList<Case> cases{
        {"status500", {.status = 500, .body = R"({"user":{"id":"other"}})"}},
        {"status403", {.status = 403, .body = "{}"}},
        {"status201WithUser", {.status = 201, .body = R"({"user":{"id":"other"}})"}},
        {"emptyBody", {.status = 200, .body = ""}},
        {"notJson", {.status = 200, .body = "<html>oops</html>", .contentType = "text/html"}},
        {"jsonArray", {.status = 200, .body = R"([{"user":{"id":"other"}}])"}},
        {"userNotAnObject", {.status = 200, .body = R"({"user":"other"})"}},
        {"noUser", {.status = 200, .body = R"({"id":"other"})"}},
        {"idIsANumber", {.status = 200, .body = R"({"user":{"id":42,"name":"N"}})"}},
        {"droppedConnection", {.status = 200, .dropConnection = true}},
        {"userBodyPastTheCap", {.status = 200, .bodyBytes = 2 * 1024 * 1024}},
        {"neverEnds", {.status = 200, .endlessBody = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeToken("tok-1");
        cacheUser(cached);
        finished.clear();
        service.script("POST", mePath, c.answer);
        auto auth = make(1500ms);
        ASSERT_TRUE(settle(finished));
        EXPECT_TRUE(auth->isLoggedIn());
        EXPECT_EQ(auth->currentUser(), cached);
        EXPECT_EQ(cachedUser(), cached);
        EXPECT_EQ(storedToken(), QByteArray("tok-1"));
    }
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(AuthManagerTest, refreshThatTimesOutLeavesTheSession)
{
    storeToken("tok-1");
    cacheUser(cached);
    service.script("POST", mePath, {.status = 401, .holdUntilReleased = true});
    auto auth = make(100ms);
    ASSERT_TRUE(settle(finished));
    service.release(); // the 401 now reaches a connection that was given up
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_EQ(storedToken(), QByteArray("tok-1"));
    EXPECT_EQ(auth->currentUser(), cached);
}

TEST_F(AuthManagerTest, refreshAnswered200PublishesAndCachesTheUser)
{
    storeToken("tok-1");
    service.script("POST", mePath, {.body = R"({"user":{"id":"u9","name":"Ola","plan":"pro"},"other":1})"});
    auto auth = make();
    EXPECT_EQ(auth->currentUser(), std::nullopt); // no cache yet
    QSignalSpy changed(auth.get(), &AuthManager::currentUserChanged);
    ASSERT_TRUE(settle(finished));
    const VumoUser expected{"u9", std::nullopt, QStringLiteral("Ola"), std::nullopt};
    EXPECT_EQ(auth->currentUser(), expected);
    EXPECT_EQ(changed.count(), 1);
    const QJsonObject stored = QJsonDocument::fromJson(*settings.userData()).object();
    EXPECT_EQ(stored, (QJsonObject{{"id", "u9"}, {"name", "Ola"}}));
    EXPECT_TRUE(auth->isLoggedIn());
}

TEST_F(AuthManagerTest, late401ForAnOldSessionLeavesTheNewOne)
{
    storeToken("tok-old");
    service.script("POST", mePath, {.status = 401, .holdUntilReleased = true});
    auto auth = make();
    ASSERT_TRUE(service.waitForRequests(1));
    ASSERT_TRUE(save(*auth, "tok-new")); // a new sign-in while the old refresh is under way
    service.release();
    ASSERT_TRUE(settle(finished));
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_EQ(auth->loadToken(), QStringLiteral("tok-new"));
    EXPECT_FALSE(log.contains(expiredLine));
    EXPECT_FALSE(log.contains(signedOutLine));
}

TEST_F(AuthManagerTest, late200AfterSignOutWritesNoUserBack)
{
    storeToken("tok-1");
    cacheUser(cached);
    service.script("POST", mePath, {.body = R"({"user":{"id":"u1","name":"Back"}})", .holdUntilReleased = true});
    auto auth = make();
    ASSERT_TRUE(service.waitForRequests(1));
    auth->signOut();
    service.release();
    ASSERT_TRUE(settle(finished));
    EXPECT_FALSE(settings.userData());
    EXPECT_EQ(auth->currentUser(), std::nullopt);
    EXPECT_FALSE(auth->isLoggedIn());
}

TEST_F(AuthManagerTest, replyAfterTheManagerIsGoneIsDropped)
{
    storeToken("tok-1");
    service.script("POST", mePath, {.status = 401, .holdUntilReleased = true});
    auto auth = make();
    ASSERT_TRUE(service.waitForRequests(1));
    auth.reset();
    service.release();
    QCoreApplication::processEvents();
    EXPECT_EQ(storedToken(), QByteArray("tok-1"));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(AuthManagerTest, signOutClearsAndIsHarmlessWhenSignedOut)
{
    storeToken("tok-1");
    cacheUser(cached);
    service.script("POST", mePath, {.status = 500});
    auto auth = make();
    ASSERT_TRUE(settle(finished));
    settings.setDeviceId("device"); // sign-out keeps every other setting
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auth->signOut();
        EXPECT_EQ(log.lines().size(), round + 1);
        EXPECT_EQ(log.lines().last(), signedOutLine); // logged before the fields change
        EXPECT_EQ(auth->isLoggedIn(), round == 1 ? false : true);
        QCoreApplication::processEvents();
        EXPECT_FALSE(auth->isLoggedIn());
        EXPECT_EQ(auth->currentUser(), std::nullopt);
        EXPECT_EQ(storedToken(), std::nullopt);
        EXPECT_FALSE(settings.userData());
        EXPECT_EQ(settings.deviceId(), QStringLiteral("device"));
    }
}

TEST_F(AuthManagerTest, tokenStorage)
{
    auto auth = make();
    ASSERT_TRUE(save(*auth, "tok-a"));
    ASSERT_TRUE(save(*auth, "tok-b"));
    EXPECT_EQ(secrets.items().size(), 1);
    EXPECT_EQ(storedToken(), QByteArray("tok-b"));
    EXPECT_EQ(auth->loadToken(), QStringLiteral("tok-b"));
    ASSERT_TRUE(save(*auth, "tok-ø"));
    EXPECT_EQ(storedToken(), QStringLiteral("tok-ø").toUtf8());
    auth->deleteToken();
    EXPECT_EQ(auth->loadToken(), std::nullopt); // at once
    spinOnce();
    EXPECT_TRUE(secrets.items().isEmpty());
    auth->deleteToken();
    spinOnce();
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_FALSE(settings.tokenRemovalPending());

    // What a start reads: an empty text is the empty token, bytes that are not UTF-8 none.
    storeToken("");
    EXPECT_EQ(make()->loadToken(), QString());
    storeToken(QByteArray("tok-\xff\xfe", 6));
    EXPECT_EQ(make()->loadToken(), std::nullopt);
}

TEST_F(AuthManagerTest, withoutSecretServiceTheTokenLivesInMemoryOnly)
{
    secrets.reachable = false;
    auto auth = make();
    EXPECT_EQ(auth->loadToken(), std::nullopt);
    ASSERT_TRUE(save(*auth, "tok-mem"));
    EXPECT_EQ(auth->loadToken(), QStringLiteral("tok-mem"));
    EXPECT_EQ(log.lines(),
              QStringList{QStringLiteral(
                  "🔑 [Auth] No Secret Service reachable, keeping the session in memory for this run only")});
    secrets.reachable = true;
    EXPECT_TRUE(secrets.items().isEmpty()); // nothing reached a store
    ASSERT_TRUE(standard.flush());
    for (const QString& file : QDir(dir.path()).entryList(QDir::Files)) {
        QFile f(dir.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("tok-mem")) << file.toStdString();
    }
    auth->deleteToken();
    EXPECT_EQ(auth->loadToken(), std::nullopt);
}

// The keyring hung (its daemon stopped): the token is read once, off this thread; nothing waits for
// it, and the session comes when the keyring answers.
TEST_F(AuthManagerTest, aHungKeyringBlocksNothingAndTheSessionComesWhenItAnswers)
{
    storeToken("tok-1");
    cacheUser(cached);
    service.script("POST", mePath, {.status = 500});
    secrets.hung = true;
    auto auth = make();
    EXPECT_FALSE(auth->isLoggedIn());
    EXPECT_EQ(auth->loadToken(), std::nullopt);
    QStringList seen;
    QObject context;
    auth->whenTokenKnown(&context, [&](const std::optional<QString>& token) {
        seen << token.value_or("none") + (auth->isLoggedIn() ? " signed in" : " signed out");
    });
    auto* gone = new QObject;
    auth->whenTokenKnown(gone, [&](const std::optional<QString>&) { seen << "a waiter that is gone"; });
    delete gone;
    QTest::qWait(50);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(service.requests().isEmpty());

    secrets.release();
    ASSERT_TRUE(settle(finished));
    EXPECT_EQ(seen, QStringList{"tok-1 signed in"}); // published before the waiters run
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_EQ(auth->currentUser(), cached);
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests().at(0).header("Authorization"), QByteArray("Bearer tok-1"));
    // Kept in memory: later readers never go to the keyring.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(auth->loadToken(), QStringLiteral("tok-1"));
    auth->whenTokenKnown(&context, [&](const std::optional<QString>& token) { seen << token.value_or("none"); });
    EXPECT_EQ(seen.last(), "tok-1"); // at once, once known
    EXPECT_EQ(secrets.reads, 1);
}

TEST_F(AuthManagerTest, aSignOutBeforeTheHungKeyringAnswersStands)
{
    storeToken("tok-1");
    secrets.hung = true;
    auto auth = make();
    std::optional<std::optional<QString>> known;
    QObject context;
    auth->whenTokenKnown(&context, [&](const std::optional<QString>& token) { known = token; });
    auth->signOut();
    ASSERT_TRUE(known); // at once: the token is known to be none
    EXPECT_EQ(*known, std::nullopt);
    secrets.release();
    QTest::qWait(50);
    EXPECT_FALSE(auth->isLoggedIn());
    EXPECT_EQ(auth->loadToken(), std::nullopt);
    EXPECT_EQ(storedToken(), std::nullopt);
    EXPECT_TRUE(service.requests().isEmpty());
}

// With the keyring gone (or refusing), a sign-out still ends the session of this run, says that the
// token stayed, and the next start removes it instead of signing in with it.
TEST_F(AuthManagerTest, aRemovalTheKeyringFailsIsToldAndDoneAtTheNextStart)
{
    const QString notRemoved = QStringLiteral(
        "Signed out, but your keyring couldn't remove the session. Vumo removes it the next time it starts.");
    const QString notRemovedLine = QStringLiteral(
        "🔑 [Auth] Couldn't remove the session token from the keyring; it is removed at the next start");
    service.script("POST", mePath, {.status = 500});
    for (const char* failure : {"keyringGone", "keyringRefuses"}) {
        SCOPED_TRACE(failure);
        LogCapture lines;
        storeToken("tok-1");
        cacheUser(cached);
        auto breakKeyring = [&](bool broken) {
            if (failure == std::string("keyringGone"))
                secrets.reachable = !broken;
            else
                secrets.refusesRemovals = broken;
        };
        {
            auto auth = make();
            ASSERT_TRUE(auth->isLoggedIn());
            breakKeyring(true);
            auth->signOut();
            ASSERT_TRUE(QTest::qWaitFor([&] { return auth->authError().has_value(); }, 5000));
            EXPECT_EQ(auth->authError(), notRemoved);
            EXPECT_FALSE(auth->isLoggedIn());
            EXPECT_EQ(auth->loadToken(), std::nullopt);
            EXPECT_EQ(storedToken(), QByteArray("tok-1"));
            EXPECT_TRUE(settings.tokenRemovalPending());
            EXPECT_TRUE(lines.contains(signedOutLine));
            EXPECT_TRUE(lines.contains(notRemovedLine));
        }
        // A start while it still fails: signed out, and nobody to tell but the log.
        const qsizetype requestsBefore = service.requests().size();
        {
            auto auth = make();
            spinOnce();
            EXPECT_FALSE(auth->isLoggedIn());
            EXPECT_EQ(auth->loadToken(), std::nullopt);
            EXPECT_EQ(auth->authError(), std::nullopt);
            EXPECT_EQ(storedToken(), QByteArray("tok-1"));
            EXPECT_TRUE(settings.tokenRemovalPending());
        }
        // The first start that reaches the keyring removes it.
        breakKeyring(false);
        {
            auto auth = make();
            spinOnce();
            EXPECT_FALSE(auth->isLoggedIn());
            EXPECT_EQ(storedToken(), std::nullopt);
            EXPECT_FALSE(settings.tokenRemovalPending());
        }
        EXPECT_EQ(service.requests().size(), requestsBefore); // the old token was never sent
        EXPECT_EQ(lines.lines().filter(notRemovedLine).size(), 2);
    }
}

// A sign-in after a removal that failed replaces the old token: nothing is left to remove.
TEST_F(AuthManagerTest, aSavedTokenEndsAPendingRemoval)
{
    storeToken("tok-old");
    settings.setTokenRemovalPending(true);
    secrets.refusesRemovals = true;
    auto auth = make();
    spinOnce();
    EXPECT_FALSE(auth->isLoggedIn());
    ASSERT_TRUE(save(*auth, "tok-new"));
    EXPECT_FALSE(settings.tokenRemovalPending());
    EXPECT_EQ(storedToken(), QByteArray("tok-new"));
    EXPECT_EQ(make()->loadToken(), QStringLiteral("tok-new"));
}

TEST_F(AuthManagerTest, cachedUserThatDoesNotDecodeIsNone)
{
    storeToken("tok-1");
    service.script("POST", mePath, {.status = 500});
    for (const QByteArray& data : {QByteArray("{\"id\":1}"), QByteArray("garbage")}) {
        SCOPED_TRACE(data.constData());
        settings.setUserData(data);
        auto auth = make();
        EXPECT_TRUE(auth->isLoggedIn());
        EXPECT_EQ(auth->currentUser(), std::nullopt);
    }
    standard.setString(Settings::userKey, R"({"id":"u1"})"); // a text value, not data
    EXPECT_EQ(make()->loadCachedUser(), std::nullopt);
}
