#include "account/AuthManager.h"

#include "engine/UpperCaseUuid.h"
#include "tests/account/AuthManagerFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

using namespace std::chrono_literals;

namespace {

const QByteArray exchangePath = AuthManager::exchangePath;
const QString exchangingLine = QStringLiteral("🔑 [Auth] Got Apple id_token, exchanging via /api/auth/apple...");
const QString ignoredLine = QStringLiteral("🔑 [Auth] Ignored a sign-in callback: no sign-in is waiting for one");

QString authLine(const QString& text)
{
    return QStringLiteral("🔑 [Auth] ") + text;
}

QUrl callbackWith(const QString& query)
{
    return QUrl(QStringLiteral("vumo://auth?") + query);
}

QUrl callbackFor(const QString& state, const QString& idToken = QStringLiteral("idtoken-1"))
{
    return callbackWith(QStringLiteral("state=") + state + QStringLiteral("&id_token=") + idToken);
}

class AuthManagerSignInTest : public AuthManagerTest
{
protected:
    // Starts an attempt, lets its first update run, and returns the state it sent.
    QString start(AuthManager& auth)
    {
        auth.signInWithApple();
        spinOnce();
        return QUrlQuery(webAuth.attempt().url).queryItemValue(QStringLiteral("state"));
    }
    [[nodiscard]] bool waitForEnd(AuthManager& auth)
    {
        return QTest::qWaitFor([&] { return !auth.isLoading(); }, 5000);
    }
    // One attempt whose page answers with the right state and an identity token, to its end.
    [[nodiscard]] bool signIn(AuthManager& auth)
    {
        const QString state = start(auth);
        webAuth.callBack(callbackFor(state));
        return waitForEnd(auth);
    }
    void expectSignedOut(const AuthManager& auth)
    {
        EXPECT_FALSE(auth.isLoading());
        EXPECT_FALSE(auth.isExchanging());
        EXPECT_FALSE(auth.isLoggedIn());
        EXPECT_EQ(auth.currentUser(), std::nullopt);
        EXPECT_EQ(storedToken(), std::nullopt);
        EXPECT_FALSE(settings.userData());
        EXPECT_EQ(syncCalls, 0);
    }
};

} // namespace

TEST_F(AuthManagerSignInTest, authorizationURLByteForByte)
{
    for (const QString& base : {service.baseUrl(), QStringLiteral("https://api.vumo.invalid")}) {
        SCOPED_TRACE(base.toStdString());
        webAuth.attempts.clear();
        auto auth = make({.baseURL = base});
        auth->signInWithApple();
        ASSERT_EQ(webAuth.attempts.size(), 1);
        const QUrl url = webAuth.attempt().url;
        const QString state = QUrlQuery(url).queryItemValue(QStringLiteral("state"));
        static const QRegularExpression upperUuid(
            QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
        EXPECT_TRUE(upperUuid.match(state).hasMatch()) << state.toStdString();
        EXPECT_EQ(
            url.toString(QUrl::FullyEncoded),
            QStringLiteral("https://appleid.apple.com/auth/authorize?client_id=com.quenmark.vumo.web&redirect_uri=")
                + base
                + QStringLiteral("/api/auth/apple/callback&response_type=code%20id_token&scope=name%20email"
                                 "&response_mode=form_post&state=")
                + state);
        EXPECT_EQ(webAuth.attempt().callbackScheme, QStringLiteral("vumo"));

        auth->signInWithApple();
        ASSERT_EQ(webAuth.attempts.size(), 2);
        EXPECT_NE(QUrlQuery(webAuth.attempt().url).queryItemValue(QStringLiteral("state")), state);
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(AuthManagerSignInTest, startPublishesLoadingOnTheNextTurnAndClearsTheLastMessage)
{
    auto auth = make();
    webAuth.startSucceeds = false;
    auth->signInWithApple();
    spinOnce();
    ASSERT_TRUE(auth->authError());
    webAuth.startSucceeds = true;
    QSignalSpy loading(auth.get(), &AuthManager::isLoadingChanged);
    auth->signInWithApple();
    EXPECT_FALSE(auth->isLoading());
    EXPECT_TRUE(auth->authError());
    spinOnce();
    EXPECT_TRUE(auth->isLoading());
    EXPECT_EQ(auth->authError(), std::nullopt);
    EXPECT_FALSE(auth->isExchanging()); // the browser phase: a new press may start over
    EXPECT_EQ(loading.count(), 1);
}

TEST_F(AuthManagerSignInTest, attemptsThatEndBeforeAnyExchange)
{
    struct Case
    {
        const char* name;
        std::function<void(FakeWebAuthSession& page, const QString& state)> end;
        QStringList lines;
        std::optional<QString> message;
    };
    using Code = WebAuthSession::Error::Code;
    const QString invalid = QStringLiteral("Sign-in failed — invalid callback. Please try again.");
    const QString noToken = QStringLiteral("Sign-in failed — no token received from Apple. Please try again.");
    const QList<Case> cases{
        {"cancelled",
         [](auto& page, auto&) { page.fail(Code::cancelled, QStringLiteral("No answer came.")); },
         {authLine(QStringLiteral("User cancelled sign-in"))},
         std::nullopt},
        {"browserDidNotStart",
         [](auto& page, auto&) { page.fail(Code::notShown, QStringLiteral("xdg-open exited with code 4")); },
         {authLine(QStringLiteral("Failed to start web auth session: xdg-open exited with code 4"))},
         QStringLiteral("Sign-in failed — couldn't open your web browser.")},
        {"otherError",
         [](auto& page, auto&) { page.fail(Code::failed, QStringLiteral("The browser crashed.")); },
         {authLine(QStringLiteral("Web auth error: The browser crashed."))},
         QStringLiteral("Sign-in failed: The browser crashed.")},
        {"noURL",
         [](auto& page, auto&) { page.endWithoutURL(); },
         {authLine(QStringLiteral("No callback URL received"))},
         QStringLiteral("Sign-in failed — no answer from the sign-in page. Please try again.")},
        {"unparsable",
         [](auto& page, auto&) { page.callBack(QUrl(QStringLiteral("vumo://a b"), QUrl::StrictMode)); },
         {authLine(QStringLiteral("Failed to parse callback URL"))},
         invalid},
        {"missingState",
         [](auto& page, auto&) { page.callBack(callbackWith(QStringLiteral("id_token=idtoken-1"))); },
         {},
         invalid},
        {"stateWithoutValue",
         [](auto& page, auto&) { page.callBack(callbackWith(QStringLiteral("state&id_token=idtoken-1"))); },
         {},
         invalid},
        {"emptyState",
         [](auto& page, auto&) { page.callBack(callbackWith(QStringLiteral("state=&id_token=idtoken-1"))); },
         {},
         invalid},
        {"otherState",
         [](auto& page, auto&) {
             page.callBack(callbackFor(newUpperCaseUuid()));
         },
         {},
         invalid},
        {"stateInLowerCase",
         [](auto& page, const QString& state) { page.callBack(callbackFor(state.toLower())); },
         {},
         invalid},
        {"stateLonger", [](auto& page, const QString& state) { page.callBack(callbackFor(state + 'A')); }, {}, invalid},
        {"onlyTheFirstStateCounts",
         [](auto& page, const QString& state) {
             page.callBack(
                 callbackWith(QStringLiteral("state=X&state=") + state + QStringLiteral("&id_token=idtoken-1")));
         },
         {},
         invalid},
        {"missingIdToken",
         [](auto& page, const QString& state) { page.callBack(callbackWith(QStringLiteral("state=") + state)); },
         {authLine(QStringLiteral("Missing id_token in callback URL"))},
         noToken},
        {"idTokenWithoutValue",
         [](auto& page, const QString& state) {
             page.callBack(callbackWith(QStringLiteral("state=") + state + QStringLiteral("&id_token")));
         },
         {authLine(QStringLiteral("Missing id_token in callback URL"))},
         noToken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture lines;
        auto auth = make();
        const QString state = start(*auth);
        ASSERT_TRUE(auth->isLoading());
        c.end(webAuth, state);
        spinOnce();
        EXPECT_EQ(auth->authError(), c.message);
        expectSignedOut(*auth);
        EXPECT_EQ(lines.lines(), c.lines);

        // The attempt is over: its callback, even a right one, no longer counts.
        auth->handleCallback(callbackFor(state));
        spinOnce();
        EXPECT_EQ(lines.lines(), c.lines + QStringList{ignoredLine});
        EXPECT_EQ(auth->authError(), c.message);
        EXPECT_FALSE(auth->isLoading());
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(AuthManagerSignInTest, aPageThatDoesNotOpenEndsTheAttemptWithAMessage)
{
    auto auth = make();
    webAuth.startSucceeds = false;
    QSignalSpy loading(auth.get(), &AuthManager::isLoadingChanged);
    auth->signInWithApple();
    spinOnce();
    EXPECT_EQ(loading.count(), 2); // on, then off
    EXPECT_EQ(auth->authError(), QStringLiteral("Sign-in failed — couldn't open your web browser."));
    expectSignedOut(*auth);
    EXPECT_EQ(log.lines(), QStringList{authLine(QStringLiteral("Failed to start web auth session"))});
    auth->handleCallback(callbackFor(QStringLiteral("any")));
    EXPECT_TRUE(log.contains(ignoredLine));
}

TEST_F(AuthManagerSignInTest, theExchangeRequestAndTheFullName)
{
    struct Case
    {
        const char* name;
        std::optional<QString> user; // the "user" item's value, nullopt: no item
        QJsonObject fullName; // empty: no "fullName" member
    };
    const QJsonObject both{{"givenName", "Kari"}, {"familyName", "Nordmann"}};
    const QList<Case> cases{
        {"noUser", std::nullopt, {}},
        {"both", QStringLiteral(R"({"name":{"firstName":"Kari","lastName":"Nordmann"},"email":"k@x.no"})"), both},
        {"firstOnly", QStringLiteral(R"({"name":{"firstName":"Kari"}})"), {{"givenName", "Kari"}}},
        {"lastOnly", QStringLiteral(R"({"name":{"lastName":"Nordmann"}})"), {{"familyName", "Nordmann"}}},
        {"neither", QStringLiteral(R"({"name":{}})"), {}},
        {"firstNotText",
         QStringLiteral(R"({"name":{"firstName":1,"lastName":"Nordmann"}})"),
         {{"familyName", "Nordmann"}}},
        {"nameNotAnObject", QStringLiteral(R"({"name":"Kari Nordmann"})"), {}},
        {"notJson", QStringLiteral("Kari & Nordmann"), {}},
        {"emptyValue", QString(""), {}},
        {"nonAscii",
         QStringLiteral(R"({"name":{"firstName":"Åse","lastName":"Ødegård"}})"),
         {{"givenName", "Åse"}, {"familyName", "Ødegård"}}},
    };
    service.script("POST", exchangePath, {.status = 503});
    auto auth = make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString state = start(*auth);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("state"), state);
        query.addQueryItem(QStringLiteral("id_token"), QStringLiteral("idtoken-1"));
        if (c.user)
            query.addQueryItem(QStringLiteral("user"), *c.user);
        QUrl url(QStringLiteral("vumo://auth"));
        url.setQuery(query);
        const qsizetype before = service.requests().size();
        webAuth.callBack(url);
        ASSERT_TRUE(service.waitForRequests(int(before) + 1));
        ASSERT_TRUE(waitForEnd(*auth));
        const StandInService::Request sent = service.requests().last();
        EXPECT_EQ(sent.method, QByteArray("POST"));
        EXPECT_EQ(sent.path, exchangePath);
        EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
        EXPECT_EQ(sent.header("Authorization"), std::nullopt);
        QJsonObject expected{{"identityToken", "idtoken-1"}};
        if (!c.fullName.isEmpty())
            expected.insert(QStringLiteral("fullName"), c.fullName);
        EXPECT_EQ(bodyOf(sent), expected);
    }
}

TEST_F(AuthManagerSignInTest, anEmptyIdTokenIsSentAsItIs)
{
    service.script("POST", exchangePath, {.status = 503});
    auto auth = make();
    const QString state = start(*auth);
    webAuth.callBack(callbackWith(QStringLiteral("state=") + state + QStringLiteral("&id_token=")));
    ASSERT_TRUE(service.waitForRequests(1));
    EXPECT_EQ(bodyOf(service.requests().at(0)), (QJsonObject{{"identityToken", ""}}));
    EXPECT_EQ(log.lines().value(0), exchangingLine);
}

TEST_F(AuthManagerSignInTest, everyFailedExchangeEndsWithItsMessage)
{
    struct Case
    {
        const char* name;
        StandInService::Answer answer;
        QString message;
        QString line; // the second log line, after the one of the exchange
        bool linePrefixOnly = false;
    };
    const QString unreadable = QStringLiteral("Sign-in failed — couldn't read server response.");
    const QString unexpected = QStringLiteral("Sign-in failed — unexpected server response.");
    const QString parseFailed = authLine(QStringLiteral("Failed to parse auth response: "));
    const QString formatLine = authLine(QStringLiteral("Unexpected response format"));
    const QString exchangeFailed = authLine(QStringLiteral("Token exchange failed: "));
    const auto serverError = [](int status) {
        return QStringLiteral("Sign-in failed (server error ") + QString::number(status)
            + QStringLiteral("). Please try again.");
    };
    const QByteArray validBody = R"({"token":"tok-201","user":{"id":"u1","name":"body-name"}})";
    const QList<Case> cases{
        {"status201WithAValidBody",
         {.status = 201, .body = validBody},
         serverError(201),
         exchangeFailed + QStringLiteral("HTTP 201")},
        {"status500WithAnError",
         {.status = 500, .body = R"({"error":"Apple said no","token":"tok-leak"})"},
         serverError(500),
         exchangeFailed + QStringLiteral("HTTP 500 — Apple said no")},
        {"status401WithHtml",
         {.status = 401, .body = "<html>body-page</html>", .contentType = "text/html"},
         serverError(401),
         exchangeFailed + QStringLiteral("HTTP 401")},
        {"errorThatIsNotText",
         {.status = 400, .body = R"({"error":{"body-detail":1}})"},
         serverError(400),
         exchangeFailed + QStringLiteral("HTTP 400")},
        {"status500PastTheCap",
         {.status = 500, .bodyBytes = 2 * 1024 * 1024},
         serverError(500),
         exchangeFailed + QStringLiteral("HTTP 500")},
        {"notJson", {.body = "body-plain", .contentType = "text/plain"}, unreadable, parseFailed, true},
        {"emptyBody", {.body = ""}, unreadable, parseFailed, true},
        {"pastTheCap",
         {.bodyBytes = 2 * 1024 * 1024},
         unreadable,
         parseFailed + QStringLiteral("the answer is larger than 1048576 bytes")},
        {"array", {.body = R"(["body-item"])"}, unexpected, formatLine},
        {"noToken", {.body = R"({"user":{"id":"u1"}})"}, unexpected, formatLine},
        {"tokenNotText", {.body = R"({"token":42,"user":{"id":"u1"}})"}, unexpected, formatLine},
        {"emptyToken", {.body = R"({"token":"","user":{"id":"u1"}})"}, unexpected, formatLine},
        {"noUser", {.body = R"({"token":"tok-x"})"}, unexpected, formatLine},
        {"userNotAnObject", {.body = R"({"token":"tok-x","user":"u1"})"}, unexpected, formatLine},
        {"userWithoutId", {.body = R"({"token":"tok-x","user":{"name":"body-name"}})"}, unreadable, parseFailed, true},
        {"idNotText", {.body = R"({"token":"tok-x","user":{"id":7}})"}, unreadable, parseFailed, true},
        {"emailNotText", {.body = R"({"token":"tok-x","user":{"id":"u1","email":7}})"}, unreadable, parseFailed, true},
        {"timedOut",
         {.body = validBody, .delay = 3s},
         QStringLiteral("Server took too long to respond. Please try again."),
         exchangeFailed + QStringLiteral("The request timed out.")},
        {"droppedConnection", {.dropConnection = true}, QStringLiteral("Sign-in failed: "), exchangeFailed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture lines;
        service.script("POST", exchangePath, c.answer);
        auto auth = make({.exchangeTimeout = 500ms});
        webAuth.attempts.clear();
        ASSERT_TRUE(signIn(*auth));
        ASSERT_TRUE(auth->authError());
        if (c.message.endsWith(QLatin1String(": "))) {
            EXPECT_TRUE(auth->authError()->startsWith(c.message)) << auth->authError()->toStdString();
            EXPECT_GT(auth->authError()->size(), c.message.size());
        } else {
            EXPECT_EQ(auth->authError(), c.message);
        }
        expectSignedOut(*auth);
        const QStringList logged = lines.lines();
        ASSERT_EQ(logged.size(), 2) << logged.join('\n').toStdString();
        EXPECT_EQ(logged.at(0), exchangingLine);
        if (c.linePrefixOnly)
            EXPECT_TRUE(logged.at(1).startsWith(c.line)) << logged.at(1).toStdString();
        else
            EXPECT_EQ(logged.at(1), c.line);
    }
}

TEST_F(AuthManagerSignInTest, aRefusedConnectionIsATransportFailure)
{
    auto refusing = std::make_unique<StandInService>();
    const QString nobodyListens = refusing->baseUrl();
    refusing.reset();
    auto auth = make({.baseURL = nobodyListens});
    ASSERT_TRUE(signIn(*auth));
    ASSERT_TRUE(auth->authError());
    EXPECT_TRUE(auth->authError()->startsWith(QStringLiteral("Sign-in failed: "))) << auth->authError()->toStdString();
    EXPECT_TRUE(log.lines().last().startsWith(authLine(QStringLiteral("Token exchange failed: "))));
    expectSignedOut(*auth);
}

TEST_F(AuthManagerSignInTest, anUnusableServiceAddressEndsTheAttemptWithoutARequest)
{
    for (const QString& base : {QStringLiteral("http://example.com"), QString()}) {
        SCOPED_TRACE(base.toStdString());
        LogCapture lines;
        auto auth = make({.baseURL = base});
        ASSERT_TRUE(signIn(*auth));
        EXPECT_EQ(auth->authError(), QStringLiteral("Sign-in failed — the server address is not valid."));
        expectSignedOut(*auth);
        EXPECT_EQ(lines.lines(),
                  (QStringList{exchangingLine,
                               authLine(QStringLiteral("Token exchange failed: the service address is not valid"))}));
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(AuthManagerSignInTest, aSuccessfulSignInStoresPublishesThenSyncs)
{
    struct Case
    {
        const char* name;
        QByteArray user;
        VumoUser expected;
        QString line;
    };
    const QList<Case> cases{
        {"withEmail",
         R"({"id":"u7","email":"kari@example.no","name":"Kari","plan":"pro"})",
         {"u7", QStringLiteral("kari@example.no"), QStringLiteral("Kari"), std::nullopt},
         authLine(QStringLiteral("Signed in as kari@example.no"))},
        {"withoutEmail",
         R"({"id":"u8","referralCode":"R1"})",
         {"u8", std::nullopt, std::nullopt, QStringLiteral("R1")},
         authLine(QStringLiteral("Signed in as u8"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture lines;
        settings.removeUserData();
        secrets.erase(tokenKey);
        service.script("POST", exchangePath, {.body = R"({"token":"tok-new","user":)" + c.user + "}"});
        auto auth = make();
        QStringList events;
        QObject::connect(auth.get(), &AuthManager::currentUserChanged, [&] { events << "user"; });
        QObject::connect(auth.get(), &AuthManager::isLoggedInChanged, [&](bool in) { events << (in ? "in" : "out"); });
        QObject::connect(auth.get(), &AuthManager::isLoadingChanged, [&](bool on) { events << (on ? "on" : "off"); });
        QObject::connect(auth.get(), &AuthManager::authErrorChanged, [&] { events << "error"; });
        onSync = [&] { events << (auth->isLoggedIn() ? "sync signed in" : "sync signed out"); };
        ASSERT_TRUE(signIn(*auth));
        EXPECT_EQ(events, (QStringList{"on", "user", "in", "sync signed in", "off"}));
        EXPECT_EQ(storedToken(), QByteArray("tok-new"));
        EXPECT_EQ(auth->loadToken(), QStringLiteral("tok-new"));
        EXPECT_EQ(cachedUser(), c.expected);
        EXPECT_EQ(auth->currentUser(), c.expected);
        EXPECT_TRUE(auth->isLoggedIn());
        EXPECT_EQ(auth->authError(), std::nullopt);
        EXPECT_FALSE(auth->isExchanging());
        EXPECT_EQ(lines.lines(), (QStringList{exchangingLine, c.line}));
        onSync = {};
    }
}

TEST_F(AuthManagerSignInTest, aTokenTheKeyringRefusesIsNoSignIn)
{
    secrets.refusesWrites = true;
    service.script("POST", exchangePath, {.body = R"({"token":"tok-new","user":{"id":"u7"}})"});
    auto auth = make();
    ASSERT_TRUE(signIn(*auth));
    EXPECT_EQ(auth->authError(), QStringLiteral("Sign-in failed — couldn't save the session in your keyring."));
    expectSignedOut(*auth);
    EXPECT_EQ(log.lines(), (QStringList{exchangingLine, authLine(QStringLiteral("Couldn't store the session token"))}));
}

TEST_F(AuthManagerSignInTest, withoutSecretServiceTheSessionLastsThisRun)
{
    secrets.reachable = false;
    service.script("POST", exchangePath, {.body = R"({"token":"tok-mem","user":{"id":"u7"}})"});
    auto auth = make();
    ASSERT_TRUE(signIn(*auth));
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_EQ(auth->loadToken(), QStringLiteral("tok-mem"));
    EXPECT_EQ(syncCalls, 1);
}

TEST_F(AuthManagerSignInTest, aCallbackCountsOnceAndOnlyForItsOwnAttempt)
{
    service.script("POST", exchangePath, {.body = R"({"token":"tok-new","user":{"id":"u7"}})"});
    auto auth = make();
    const QString first = start(*auth);
    const QString second = start(*auth);
    ASSERT_NE(first, second);

    // The replaced attempt's page answers late: nothing changes.
    webAuth.callBack(callbackFor(first), 0);
    webAuth.fail(WebAuthSession::Error::Code::failed, QStringLiteral("gone"), 0);
    spinOnce();
    EXPECT_TRUE(auth->isLoading());
    EXPECT_EQ(auth->authError(), std::nullopt);
    EXPECT_TRUE(log.lines().isEmpty());

    // A URL of another scheme is no callback; the attempt still waits.
    auth->handleCallback(
        QUrl(QStringLiteral("https://example.com/?state=") + second + QStringLiteral("&id_token=idtoken-1")));
    spinOnce();
    EXPECT_EQ(log.lines(), QStringList{authLine(QStringLiteral("Ignored a sign-in callback: not a vumo: address"))});
    EXPECT_TRUE(auth->isLoading());

    const QUrl callback = callbackFor(second);
    webAuth.callBack(callback);
    ASSERT_TRUE(waitForEnd(*auth));
    ASSERT_TRUE(auth->isLoggedIn());
    EXPECT_EQ(syncCalls, 1);

    // Replayed, through the page or from outside: ignored.
    webAuth.callBack(callback);
    auth->handleCallback(callback);
    spinOnce();
    EXPECT_EQ(log.lines().count(ignoredLine), 2);
    EXPECT_EQ(service.requests(QByteArray("POST"), exchangePath).size(), 1);
    EXPECT_EQ(syncCalls, 1);
}

TEST_F(AuthManagerSignInTest, anOlderAttemptsStateThroughTheNewPageIsInvalid)
{
    auto auth = make();
    const QString first = start(*auth);
    start(*auth);
    webAuth.callBack(callbackFor(first));
    spinOnce();
    EXPECT_EQ(auth->authError(), QStringLiteral("Sign-in failed — invalid callback. Please try again."));
    expectSignedOut(*auth);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(AuthManagerSignInTest, aReplacedAttemptsExchangeChangesNothing)
{
    service.script("POST", exchangePath,
                   {.body = R"({"token":"tok-first","user":{"id":"u1"}})", .holdUntilReleased = true});
    auto auth = make();
    const QString first = start(*auth);
    EXPECT_FALSE(auth->isExchanging());
    webAuth.callBack(callbackFor(first));
    spinOnce();
    EXPECT_TRUE(auth->isExchanging()); // the part a page keeps from being interrupted
    ASSERT_TRUE(service.waitForRequests(1));

    const QString second = start(*auth);
    EXPECT_FALSE(auth->isExchanging());
    service.release();
    QTest::qWait(200); // the first reply, had it not been dropped, would have arrived by now
    spinOnce();
    EXPECT_TRUE(auth->isLoading());
    EXPECT_EQ(auth->authError(), std::nullopt);
    EXPECT_FALSE(auth->isLoggedIn());
    EXPECT_EQ(storedToken(), std::nullopt);

    service.script("POST", exchangePath, {.body = R"({"token":"tok-second","user":{"id":"u2"}})"});
    webAuth.callBack(callbackFor(second));
    ASSERT_TRUE(waitForEnd(*auth));
    EXPECT_EQ(storedToken(), QByteArray("tok-second"));
    EXPECT_EQ(auth->currentUser()->id, QStringLiteral("u2"));
}

TEST_F(AuthManagerSignInTest, aManagerThatIsGoneHearsNothing)
{
    service.script("POST", exchangePath,
                   {.body = R"({"token":"tok-late","user":{"id":"u1"}})", .holdUntilReleased = true});
    auto auth = make();
    const QString waiting = start(*auth);
    auth.reset();
    webAuth.callBack(callbackFor(waiting)); // a page outliving the manager

    auth = make();
    const QString exchanging = start(*auth);
    webAuth.callBack(callbackFor(exchanging));
    ASSERT_TRUE(service.waitForRequests(1));
    auth.reset();
    service.release();
    QTest::qWait(100);
    EXPECT_EQ(storedToken(), std::nullopt);
    EXPECT_EQ(syncCalls, 0);
}
