#include "account/SyncManager.h"

#include "engine/HistoryStore.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/UpperCaseUuid.h"
#include "platform/Defaults.h"
#include "tests/support/EventLoop.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StandInService.h"
#include "tests/support/TestSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

using namespace std::chrono_literals;

namespace {

const QByteArray dictionaryPath = SyncManager::dictionaryPath;
const QByteArray snippetsPath = SyncManager::snippetsPath;
const QByteArray statsPath = SyncManager::statsPath;
const QByteArray incrementPath = SyncManager::statsIncrementPath;

QString line(const char* text)
{
    return QStringLiteral("🔄 [Sync] ") + QString::fromUtf8(text);
}

// A base URL where nothing listens: the port was free a moment ago.
QString refusingBaseUrl()
{
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:") + QString::number(port);
}

class SyncManagerTest : public testing::Test, protected TestSettings
{
protected:
    std::unique_ptr<SyncManager> make(std::chrono::milliseconds timeout = 5s, std::optional<QString> baseUrl = {})
    {
        auto made = std::make_unique<SyncManager>(
            SyncManager::Collaborators{settings, history, [this]() -> QNetworkAccessManager& { return network; },
                                       [this] {
                                           ++tokenReads;
                                           return token;
                                       },
                                       [this] { return loggedIn; }, baseUrl.value_or(service.baseUrl()), timeout});
        syncingChanges = std::make_unique<QSignalSpy>(made.get(), &SyncManager::isSyncingChanged);
        lastSyncChanges = std::make_unique<QSignalSpy>(made.get(), &SyncManager::lastSyncDateChanged);
        return made;
    }

    // Pulls with a completion and waits for it, then lets the queued updates run.
    std::optional<bool> pull(void (SyncManager::*operation)(SyncManager::PullCompletion), SyncManager& sync)
    {
        std::optional<bool> result;
        int calls = 0;
        (sync.*operation)([&](bool ok) {
            result = ok;
            ++calls;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 10000));
        spinOnce();
        QTest::qWait(0);
        EXPECT_EQ(calls, 1);
        return result;
    }

    [[nodiscard]] bool waitForLineStarting(const QString& start, int ms = 10000)
    {
        const bool found = QTest::qWaitFor(
            [&] {
                const QStringList lines = log.lines();
                return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(start); });
            },
            ms);
        spinOnce();
        return found;
    }

    QStringList syncLines() const
    {
        QStringList lines = log.lines();
        lines.removeIf([](const QString& l) { return !l.startsWith(QStringLiteral("🔄 [Sync] ")); });
        return lines;
    }

    void addHistory(const QStringList& texts)
    {
        QList<HistoryStore::Entry> entries;
        for (const QString& text : texts)
            entries.append({newUpperCaseUuid(), text,
                            QDateTime::currentDateTimeUtc(), std::nullopt});
        history.setEntries(entries);
    }

    HistoryStore history{settings};
    QNetworkAccessManager network;
    StandInService service;
    LogCapture log;
    std::optional<QString> token = QStringLiteral("tok-1");
    bool loggedIn = true;
    int tokenReads = 0;
    std::unique_ptr<QSignalSpy> syncingChanges;
    std::unique_ptr<QSignalSpy> lastSyncChanges;
};

} // namespace

// Classification.

TEST(SyncManagerClassification, firstMatchingRuleWins)
{
    const SyncError transport = SyncError::transport(SyncError::transportFailed, QStringLiteral("Connection refused"));
    struct Case
    {
        const char* name;
        std::optional<QByteArray> data;
        std::optional<int> status;
        std::optional<SyncError> error;
        std::optional<SyncError> expectedError; // nullopt: success
        QJsonObject expectedObject{};
    };
    const QList<Case> cases{
        {"transportErrorAsItIs", R"({"words":[]})", 200, transport, transport},
        {"noResponse", std::nullopt, std::nullopt, std::nullopt, SyncError::noResponse()},
        {"errorTextIsTheMessage", R"({"error":"Invalid token"})", 401, {}, SyncError::httpStatus(401, "Invalid token")},
        {"emptyErrorTextIsTheMessage", R"({"error":""})", 403, {}, SyncError::httpStatus(403, QString())},
        {"htmlBody", "<html>oops</html>", 500, {}, SyncError::httpStatus(500, std::nullopt)},
        {"errorNotText", R"({"error":5})", 404, {}, SyncError::httpStatus(404, std::nullopt)},
        {"noBodyOnFailure", std::nullopt, 503, {}, SyncError::httpStatus(503, std::nullopt)},
        {"status199", "{}", 199, {}, SyncError::httpStatus(199, std::nullopt)},
        {"status300", "{}", 300, {}, SyncError::httpStatus(300, std::nullopt)},
        {"objectBody", R"({"a":1})", 200, {}, {}, QJsonObject{{"a", 1}}},
        {"status299", R"({"a":1})", 299, {}, {}, QJsonObject{{"a", 1}}},
        {"noBody204", std::nullopt, 204, {}, {}},
        {"emptyBody", "", 200, {}, {}},
        {"arrayBody", "[1,2]", 200, {}, {}},
        {"textBody", R"("words")", 200, {}, {}},
        {"numberBody", "12", 200, {}, {}},
        {"invalidJson", "{\"words\":", 200, {}, {}},
        {"invalidUtf8", "{\"words\":[\"\xff\xfe\"]}", 200, {}, {}},
        {"deepNesting", QByteArray(100000, '[') + QByteArray(100000, ']'), 200, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SyncManager::Response result = SyncManager::handleResponse(c.data, c.status, c.error);
        ASSERT_EQ(result.ok(), !c.expectedError);
        if (c.expectedError)
            EXPECT_EQ(result.error(), *c.expectedError);
        else
            EXPECT_EQ(result.value(), c.expectedObject);
    }
}

TEST(SyncManagerClassification, errorDescriptionNamesDomainCodeAndMessage)
{
    EXPECT_EQ(SyncError::httpStatus(500, std::nullopt).description(),
              QStringLiteral("SyncManager error 500: HTTP 500"));
    EXPECT_EQ(SyncError::invalidURL().description(), QStringLiteral("SyncManager error -1: Invalid URL"));
    EXPECT_EQ(SyncError::noResponse().description(), QStringLiteral("SyncManager error -2: No response"));
}

// Every failure of a pull over real HTTP: logged with its error, nothing merged, nothing pushed.
TEST_F(SyncManagerTest, failedDictionaryPullChangesAndPushesNothing)
{
    struct Case
    {
        const char* name;
        StandInService::Answer answer;
        const char* expectedLine;
        std::optional<QString> baseUrl{};
    };
    const QList<Case> cases{
        {"errorText",
         {.status = 401, .body = R"({"error":"Invalid token"})"},
         "Pull dictionary failed: SyncManager error 401: Invalid token"},
        {"htmlServerError",
         {.status = 500, .body = "<html>down</html>", .contentType = "text/html"},
         "Pull dictionary failed: SyncManager error 500: HTTP 500"},
        {"errorNumber",
         {.status = 404, .body = R"({"error":404})"},
         "Pull dictionary failed: SyncManager error 404: HTTP 404"},
        {"timedOut",
         {.body = R"({"words":[],"deletedWords":[]})", .delay = 3s},
         "Pull dictionary failed: ServiceRequest error 2: The request timed out."},
        {"replyPastTheCap",
         {.bodyBytes = 10 * 1024 * 1024},
         "Pull dictionary failed: ServiceRequest error 3: The reply was too large."},
        {"replyThatNeverEnds",
         {.endlessBody = true},
         "Pull dictionary failed: ServiceRequest error 2: The request timed out."},
        {"droppedConnection", {.dropConnection = true}, "Pull dictionary failed: ServiceRequest error 1: "},
        {"refused", {}, "Pull dictionary failed: ServiceRequest error 1: ", refusingBaseUrl()},
        {"invalidUrl", {}, "Pull dictionary failed: SyncManager error -1: Invalid URL", QStringLiteral("not a url")},
        {"cleartextToAnotherHost",
         {},
         "Pull dictionary failed: SyncManager error -1: Invalid URL",
         QStringLiteral("http://example.com")},
        {"noBody", {.status = 204}, "Pull dictionary failed: SyncManager error -3: Invalid response"},
        {"arrayBody",
         {.body = R"([{"words":["a"]}])"},
         "Pull dictionary failed: SyncManager error -3: Invalid response"},
        {"wordsMissing",
         {.body = R"({"deletedWords":[]})"},
         "Pull dictionary failed: SyncManager error -3: Invalid response"},
        {"tombstonesMissing",
         {.body = R"({"words":["a"]})"},
         "Pull dictionary failed: SyncManager error -3: Invalid response"},
        {"wordsNotAList",
         {.body = R"({"words":"a","deletedWords":[]})"},
         "Pull dictionary failed: SyncManager error -3: Invalid response"},
        {"oneWordNotText",
         {.body = R"({"words":["a",1],"deletedWords":[]})"},
         "Pull dictionary failed: SyncManager error -3: Invalid response"},
        {"invalidUtf8",
         {.body = "{\"words\":[\"\xc3\x28\"],\"deletedWords\":[]}"},
         "Pull dictionary failed: SyncManager error -3: Invalid response"},
        {"deepNesting",
         {.body = "{\"words\":" + QByteArray(5000, '[') + QByteArray(5000, ']') + "}"},
         "Pull dictionary failed: SyncManager error -3: Invalid response"},
        {"numberBeyond64Bits",
         {.body = R"({"words":[123456789012345678901234567890],"deletedWords":[]})"},
         "Pull dictionary failed: SyncManager error -3: Invalid response"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.script("GET", dictionaryPath, c.answer);
        service.script("PUT", dictionaryPath, {.body = "{}"});
        settings.setDictionaryWords({"b", "a", "b"});
        const QString before = standard.string(Settings::dictionaryKey).value_or(QString());
        LogCapture caseLog;
        auto sync = make(500ms, c.baseUrl);
        EXPECT_EQ(pull(&SyncManager::pullDictionary, *sync), false);
        EXPECT_TRUE(caseLog.lines().size() == 1 && caseLog.lines().at(0).startsWith(line(c.expectedLine)))
            << caseLog.lines().join('\n').toStdString();
        EXPECT_EQ(standard.string(Settings::dictionaryKey).value_or(QString()), before);
        EXPECT_FALSE(sync->isSyncing());
        EXPECT_FALSE(sync->lastSyncDate());
        EXPECT_TRUE(service.requests("PUT", dictionaryPath).isEmpty());
    }
}

// Requests and full sync.

TEST_F(SyncManagerTest, everyRequestCarriesTheTokenAndJsonContentType)
{
    service.script("GET", dictionaryPath, {.body = R"({"words":["a"],"deletedWords":[]})"});
    service.script("PUT", dictionaryPath, {.body = "{}"});
    service.script("GET", snippetsPath, {.body = R"({"snippets":[]})"});
    service.script("PUT", snippetsPath, {.body = "{}"});
    service.script("GET", statsPath, {.body = R"({"totalWords":0,"totalSessions":0})"});
    service.script("PUT", statsPath, {.body = "{}"});
    service.script("POST", incrementPath, {.body = "{}"});
    addHistory({"one two"});
    auto sync = make();
    sync->syncAll();
    sync->pushDictionary();
    sync->pushSnippets();
    sync->incrementStats(2);
    ASSERT_TRUE(service.waitForRequests(9));
    ASSERT_TRUE(waitForLineStarting(line("Stats pushed")));

    const QList<StandInService::Request> requests = service.requests();
    EXPECT_EQ(requests.size(), 9);
    for (const QByteArray& path : {dictionaryPath, snippetsPath, statsPath})
        EXPECT_EQ(service.requests("GET", path).size(), 1) << path.toStdString();
    for (const StandInService::Request& request : requests) {
        SCOPED_TRACE(request.method.toStdString() + " " + request.path.toStdString());
        EXPECT_EQ(request.header("Authorization"), "Bearer tok-1");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.headerCount("Authorization"), 1);
        if (request.method == "GET") {
            EXPECT_TRUE(request.body.isEmpty());
        }
    }
    // One token read per operation: three pulls, two pushes, one increment; follow-up pushes reuse it.
    EXPECT_EQ(tokenReads, 6);
}

TEST_F(SyncManagerTest, signedOutOrTokenlessSyncDoesNothing)
{
    auto sync = make();
    loggedIn = false;
    sync->syncAll();
    loggedIn = true;
    token.reset();
    sync->syncAll();
    sync->pushDictionary();
    sync->pushSnippets();
    sync->pullStats();
    sync->incrementStats(3);
    int falses = 0;
    sync->pullDictionary([&](bool ok) { falses += !ok; });
    sync->pullSnippets([&](bool ok) { falses += !ok; });
    EXPECT_EQ(falses, 2); // at once, on the caller's thread
    QTest::qWait(50);
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(syncingChanges->count(), 0);
    EXPECT_FALSE(sync->isSyncing());
}

TEST_F(SyncManagerTest, isSyncingHoldsUntilTheLastOfTheConcurrentSyncsEnds)
{
    service.script("GET", dictionaryPath, {.body = R"({"words":[],"deletedWords":[]})"});
    service.script("PUT", dictionaryPath, {.body = "{}"});
    service.script("GET", snippetsPath, {.body = R"({"snippets":[]})", .holdUntilReleased = true});
    service.script("PUT", snippetsPath, {.body = "{}"});
    service.script("GET", statsPath, {.body = "{}"});
    auto sync = make();
    sync->syncAll();
    EXPECT_FALSE(sync->isSyncing()); // seen on the next turn of the loop
    spinOnce();
    EXPECT_TRUE(sync->isSyncing());

    ASSERT_TRUE(waitForLineStarting(line("Dictionary pushed")));
    QTest::qWait(0);
    EXPECT_EQ(lastSyncChanges->count(), 1);
    EXPECT_TRUE(sync->isSyncing()); // the snippet sync still runs

    service.release();
    ASSERT_TRUE(waitForLineStarting(line("Snippets pushed")));
    QTest::qWait(0);
    EXPECT_EQ(lastSyncChanges->count(), 2);
    EXPECT_FALSE(sync->isSyncing());
    EXPECT_EQ(syncingChanges->count(), 2); // true once, false once
}

TEST_F(SyncManagerTest, followUpPushUsesTheTokenReadAtTheStart)
{
    service.script("GET", dictionaryPath, {.body = R"({"words":[],"deletedWords":[]})", .holdUntilReleased = true});
    service.script("PUT", dictionaryPath, {.body = "{}"});
    auto sync = make();
    std::optional<bool> done;
    sync->pullDictionary([&](bool ok) { done = ok; });
    ASSERT_TRUE(service.waitForRequests(1));
    token = QStringLiteral("tok-2");
    service.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.has_value(); }, 5000));
    ASSERT_EQ(service.requests("PUT", dictionaryPath).size(), 1);
    EXPECT_EQ(service.requests("PUT", dictionaryPath).at(0).header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(tokenReads, 1);
}

// Dictionary.

TEST_F(SyncManagerTest, dictionaryPullMergesSavesAndPushes)
{
    settings.setDictionaryWords({"b", "A", QStringLiteral("a\u030Al")});
    service.script(
        "GET", dictionaryPath,
        {.body = QStringLiteral(R"({"words":["a","b","ål","gone"],"deletedWords":["gone","y","y"]})").toUtf8()});
    service.script("PUT", dictionaryPath, {.body = "{}"});
    auto sync = make();
    EXPECT_EQ(pull(&SyncManager::pullDictionary, *sync), true);

    const QStringList expected{"A", "a", "b", QStringLiteral("a\u030Al")};
    EXPECT_EQ(settings.dictionaryWords(), expected);
    ASSERT_EQ(service.requests("PUT", dictionaryPath).size(), 1);
    const QJsonObject pushed = bodyOf(service.requests("PUT", dictionaryPath).at(0));
    EXPECT_EQ(pushed, (QJsonObject{{"words", QJsonArray::fromStringList(expected)}})); // never "deletedWords"
    EXPECT_EQ(syncLines(),
              (QStringList{line("Dictionary merged: 3 local + 4 server → 5 union → 4 after 2 tombstones"),
                           line("Dictionary pushed 4 words to server")}));
    EXPECT_TRUE(sync->lastSyncDate());
    EXPECT_FALSE(sync->isSyncing());
}

TEST_F(SyncManagerTest, dictionaryTombstonesCanEmptyTheList)
{
    settings.setDictionaryWords({"x"});
    service.script("GET", dictionaryPath, {.body = R"({"words":[],"deletedWords":["x"]})"});
    service.script("PUT", dictionaryPath, {.body = "{}"});
    auto sync = make();
    EXPECT_EQ(pull(&SyncManager::pullDictionary, *sync), true);
    EXPECT_EQ(standard.string(Settings::dictionaryKey), QStringLiteral("[]"));
    ASSERT_EQ(service.requests("PUT", dictionaryPath).size(), 1);
    EXPECT_EQ(service.requests("PUT", dictionaryPath).at(0).body, R"({"words":[]})");
}

TEST_F(SyncManagerTest, unreadableLocalListIsLeftAsItIsAndNothingIsPushed)
{
    struct List
    {
        const char* key;
        QByteArray path;
        void (SyncManager::*pull)(SyncManager::PullCompletion);
        QByteArray answer;
        const char* skipped;
        void (SyncManager::*push)();
        const char* pushSkipped;
    };
    const List lists[] = {
        {Settings::dictionaryKey, dictionaryPath, &SyncManager::pullDictionary,
         R"({"words":["b","a"],"deletedWords":[]})", "Pull dictionary skipped: the stored dictionary cannot be read",
         &SyncManager::pushDictionary, "Push dictionary skipped: the stored dictionary cannot be read"},
        {Settings::snippetsKey, snippetsPath, &SyncManager::pullSnippets,
         R"({"snippets":[{"trigger":"brb","expansion":"be right back"}]})",
         "Pull snippets skipped: the stored snippets cannot be read", &SyncManager::pushSnippets,
         "Push snippets skipped: the stored snippets cannot be read"},
    };
    const char* const unreadable[] = {"not json", R"([{"word":"mine","trigger":"a","expansion":"b"},)",
                                      R"({"word":"x"})", R"([{"word":"mine","trigger":"a","expansion":"b"},7])"};
    for (const List& list : lists) {
        service.script("GET", list.path, {.body = list.answer});
        service.script("PUT", list.path, {.body = "{}"});
        for (const char* stored : unreadable) {
            SCOPED_TRACE(std::string(list.key) + " " + stored);
            standard.setString(list.key, stored);
            LogCapture caseLog;
            auto sync = make();
            EXPECT_EQ(pull(list.pull, *sync), false);
            EXPECT_EQ(standard.string(list.key), QString::fromUtf8(stored));
            EXPECT_EQ(caseLog.lines(), QStringList{line(list.skipped)});
            EXPECT_TRUE(service.requests("PUT", list.path).isEmpty());
            EXPECT_FALSE(sync->isSyncing());
            EXPECT_FALSE(sync->lastSyncDate());

            (sync.get()->*list.push)();
            EXPECT_EQ(caseLog.lines(), (QStringList{line(list.skipped), line(list.pushSkipped)}));
            EXPECT_FALSE(sync->isSyncing());
            QCoreApplication::processEvents();
            EXPECT_TRUE(service.requests("PUT", list.path).isEmpty());
        }
        SCOPED_TRACE(std::string(list.key) + " of another type");
        standard.setBoolean(list.key, true);
        auto sync = make();
        EXPECT_EQ(pull(list.pull, *sync), false);
        EXPECT_EQ(standard.boolean(list.key), true);
        EXPECT_TRUE(service.requests("PUT", list.path).isEmpty());

        SCOPED_TRACE(std::string(list.key) + " of a type a later version wrote");
        const QJsonObject later{{"array", QJsonArray{1}}};
        storeByHand(list.key, later);
        EXPECT_EQ(pull(list.pull, *sync), false);
        EXPECT_TRUE(service.requests("PUT", list.path).isEmpty());
        ASSERT_TRUE(standard.flush());
        EXPECT_EQ(storedByHand(list.key), later);
    }
}

TEST_F(SyncManagerTest, missingOrEmptyLocalListTakesTheServiceList)
{
    service.script("GET", dictionaryPath, {.body = R"({"words":["b","a"],"deletedWords":[]})"});
    service.script("PUT", dictionaryPath, {.body = "{}"});
    service.script("GET", snippetsPath, {.body = R"({"snippets":[{"trigger":"brb","expansion":"be right back"}]})"});
    service.script("PUT", snippetsPath, {.body = "{}"});
    for (const std::optional<QString>& stored :
         {std::optional<QString>(), std::optional<QString>(""), std::optional<QString>(" \n")}) {
        SCOPED_TRACE(stored.value_or("none").toStdString());
        for (const char* key : {Settings::dictionaryKey, Settings::snippetsKey}) {
            if (stored)
                standard.setString(key, *stored);
            else
                standard.remove(key);
        }
        auto sync = make();
        EXPECT_EQ(pull(&SyncManager::pullDictionary, *sync), true);
        EXPECT_EQ(settings.dictionaryWords(), (QStringList{"a", "b"}));
        EXPECT_EQ(pull(&SyncManager::pullSnippets, *sync), true);
        ASSERT_EQ(settings.snippets().size(), 1);
        EXPECT_EQ(settings.snippets().at(0).trigger, "brb");
    }
}

TEST_F(SyncManagerTest, failedMergedPushKeepsTheMergeButReportsFailure)
{
    settings.setDictionaryWords({"b", "a"});
    service.script("GET", dictionaryPath, {.body = R"({"words":["c"],"deletedWords":[]})"});
    service.script("PUT", dictionaryPath, {.status = 500, .body = R"({"error":"disk full"})"});
    auto sync = make();
    EXPECT_EQ(pull(&SyncManager::pullDictionary, *sync), false);
    EXPECT_EQ(settings.dictionaryWords(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(syncLines().last(), line("Dictionary push failed: SyncManager error 500: disk full"));
    EXPECT_FALSE(sync->lastSyncDate());
    EXPECT_FALSE(sync->isSyncing());
}

TEST_F(SyncManagerTest, plainPushesSendTheStoredListsAndMarkTheOutcome)
{
    settings.setDictionaryWords({"b", "a", "b"});
    settings.setSnippets({{"ID1", "brb", "be right back"}});
    service.script("PUT", dictionaryPath, {.body = "{}"});
    service.script("PUT", snippetsPath, {.status = 401, .body = R"({"error":"Invalid token"})"});
    auto sync = make();
    sync->pushDictionary();
    ASSERT_TRUE(waitForLineStarting(line("Pushed 3 dictionary words")));
    EXPECT_EQ(bodyOf(service.requests("PUT", dictionaryPath).at(0)),
              (QJsonObject{{"words", QJsonArray{"b", "a", "b"}}}));
    EXPECT_TRUE(sync->lastSyncDate());
    EXPECT_FALSE(sync->isSyncing());

    sync->pushSnippets();
    ASSERT_TRUE(waitForLineStarting(line("Push snippets failed: SyncManager error 401: Invalid token")));
    EXPECT_EQ(service.requests("PUT", snippetsPath).at(0).body,
              R"({"snippets":[{"expansion":"be right back","trigger":"brb"}]})");
    EXPECT_EQ(lastSyncChanges->count(), 1);
    EXPECT_FALSE(sync->isSyncing());
}

// Snippets.

TEST_F(SyncManagerTest, snippetPullMergesKeepsLocalIdsAndPushesWithoutIds)
{
    settings.setSnippets({{"LOCAL-1", "brb", "be right back"}});
    service.script("GET", snippetsPath,
                   {.body = R"({"snippets":[{"trigger":"BRB","expansion":"something else"},)"
                            R"({"trigger":"omw","expansion":"on my way","id":"S"},{"trigger":"noexp"}]})"});
    service.script("PUT", snippetsPath, {.body = "{}"});
    auto sync = make();
    EXPECT_EQ(pull(&SyncManager::pullSnippets, *sync), true);

    const QList<SnippetEntry> stored = settings.snippets();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0), (SnippetEntry{"LOCAL-1", "brb", "be right back"}));
    EXPECT_EQ(stored.at(1).trigger, QStringLiteral("omw"));
    EXPECT_EQ(stored.at(1).expansion, QStringLiteral("on my way"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(stored.at(1).id)
                    .hasMatch())
        << stored.at(1).id.toStdString();

    ASSERT_EQ(service.requests("PUT", snippetsPath).size(), 1);
    EXPECT_EQ(
        service.requests("PUT", snippetsPath).at(0).body,
        R"({"snippets":[{"expansion":"be right back","trigger":"brb"},{"expansion":"on my way","trigger":"omw"}]})");
    EXPECT_EQ(
        syncLines(),
        (QStringList{line("Snippets merged: 1 local + 3 server → 2 total"), line("Snippets pushed 2 to server")}));
    EXPECT_TRUE(sync->lastSyncDate());
}

TEST_F(SyncManagerTest, failedSnippetPullChangesAndPushesNothing)
{
    struct Case
    {
        const char* name;
        StandInService::Answer answer;
        const char* expectedLine;
    };
    const QList<Case> cases{
        {"serverError", {.status = 500, .body = "{}"}, "Pull snippets failed: SyncManager error 500: HTTP 500"},
        {"timedOut",
         {.body = R"({"snippets":[]})", .delay = 3s},
         "Pull snippets failed: ServiceRequest error 2: The request timed out."},
        {"emptyObject", {.body = "{}"}, "Pull snippets failed: SyncManager error -3: Invalid response"},
        {"notAList", {.body = R"({"snippets":{}})"}, "Pull snippets failed: SyncManager error -3: Invalid response"},
        {"elementNotObject",
         {.body = R"({"snippets":[{"trigger":"a","expansion":"b"},"c"]})"},
         "Pull snippets failed: SyncManager error -3: Invalid response"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.script("GET", snippetsPath, c.answer);
        service.script("PUT", snippetsPath, {.body = "{}"});
        settings.setSnippets({{"ID1", "brb", "be right back"}});
        const QString before = standard.string(Settings::snippetsKey).value_or(QString());
        LogCapture caseLog;
        auto sync = make(500ms);
        EXPECT_EQ(pull(&SyncManager::pullSnippets, *sync), false);
        EXPECT_EQ(caseLog.lines(), QStringList{line(c.expectedLine)});
        EXPECT_EQ(standard.string(Settings::snippetsKey).value_or(QString()), before);
        EXPECT_FALSE(sync->isSyncing());
        EXPECT_TRUE(service.requests("PUT", snippetsPath).isEmpty());
    }
}

// Usage totals.

TEST_F(SyncManagerTest, statsPullShowsTheLargerTotalAndNeverLowersTheService)
{
    struct Case
    {
        const char* name;
        QByteArray answer;
        QStringList history;
        qint64 shown;
        std::optional<QJsonObject> pushed;
        QStringList lines;
    };
    QStringList twelve(11, QStringLiteral("w")); // 30 words in 12 dictations
    twelve.append(QStringList(19, QStringLiteral("w")).join(QLatin1Char(' ')));
    const QList<Case> cases{
        {"localSessionsAhead",
         R"({"totalWords":120,"totalSessions":10})",
         twelve,
         120,
         QJsonObject{{"totalWords", 120}, {"totalSessions", 12}},
         {line("Pulled stats: server=120w/10s, local=30w/12s → showing 120w/12s"),
          line("Local > server, pushing stats: 120 words, 12 sessions")}},
        {"serviceAhead",
         R"({"totalWords":500,"totalSessions":40})",
         {"a b"},
         500,
         std::nullopt,
         {line("Pulled stats: server=500w/40s, local=2w/1s → showing 500w/40s")}},
        {"emptyAnswerEmptyHistory",
         "{}",
         {},
         0,
         std::nullopt,
         {line("Pulled stats: server=0w/0s, local=0w/0s → showing 0w/0s")}},
        {"unusableNumbersCountAsZero",
         R"({"totalWords":123456789012345678901234567890,"totalSessions":"7"})",
         {"a\tb c"},
         2,
         QJsonObject{{"totalWords", 2}, {"totalSessions", 1}},
         {line("Pulled stats: server=0w/0s, local=2w/1s → showing 2w/1s"),
          line("Local > server, pushing stats: 2 words, 1 sessions")}},
        {"fractionIsNotAnInteger",
         R"({"totalWords":3.5,"totalSessions":1})",
         {"a"},
         1,
         QJsonObject{{"totalWords", 1}, {"totalSessions", 1}},
         {line("Pulled stats: server=0w/1s, local=1w/1s → showing 1w/1s"),
          line("Local > server, pushing stats: 1 words, 1 sessions")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInService local;
        local.script("GET", statsPath, {.body = c.answer});
        local.script("PUT", statsPath, {.body = "{}"});
        addHistory(c.history);
        LogCapture caseLog;
        auto sync = make(5s, local.baseUrl());
        QSignalSpy totals(sync.get(), &SyncManager::serverTotalWordsChanged);
        sync->pullStats();
        ASSERT_TRUE(waitForLineStarting(line("Pulled stats")));
        if (c.pushed)
            ASSERT_TRUE(waitForLineStarting(line("Stats pushed")));
        else
            QTest::qWait(50);
        EXPECT_EQ(sync->serverTotalWords(), c.shown);
        const auto puts = local.requests("PUT", statsPath);
        ASSERT_EQ(puts.size(), c.pushed ? 1 : 0);
        if (c.pushed) {
            EXPECT_EQ(bodyOf(puts.at(0)), *c.pushed);
            EXPECT_FALSE(puts.at(0).body.contains('.')); // whole numbers
        }
        QStringList lines = caseLog.lines();
        if (c.pushed)
            lines.removeLast(); // "Stats pushed, merged: ..." with the shown maxima again
        EXPECT_EQ(lines, c.lines);
        EXPECT_FALSE(sync->isSyncing());
        EXPECT_EQ(syncingChanges->count(), 0);
    }
}

TEST_F(SyncManagerTest, statsPushAnswerIsShown)
{
    service.script("GET", statsPath, {.body = R"({"totalWords":120,"totalSessions":10})"});
    service.script("PUT", statsPath, {.body = R"({"totalWords":150,"totalSessions":12})"});
    addHistory(QStringList(12, QStringLiteral("two words")));
    auto sync = make();
    sync->pullStats();
    ASSERT_TRUE(waitForLineStarting(line("Stats pushed")));
    EXPECT_EQ(sync->serverTotalWords(), 150);
    EXPECT_EQ(syncLines().last(), line("Stats pushed, merged: 150 words, 12 sessions"));
}

TEST_F(SyncManagerTest, statsFailuresKeepTheShownTotal)
{
    service.script("GET", statsPath, {.body = R"({"totalWords":120,"totalSessions":0})"});
    service.script("PUT", statsPath, {.status = 503, .body = R"({"error":"busy"})"});
    addHistory({"a"});
    auto sync = make();
    sync->pullStats();
    ASSERT_TRUE(waitForLineStarting(line("Stats push failed: SyncManager error 503: busy")));
    EXPECT_EQ(sync->serverTotalWords(), 120);

    service.script("GET", statsPath, {.status = 500, .body = "{}"});
    sync->pullStats();
    ASSERT_TRUE(waitForLineStarting(line("Pull stats failed: SyncManager error 500: HTTP 500")));
    EXPECT_EQ(sync->serverTotalWords(), 120);
}

TEST_F(SyncManagerTest, incrementRaisesOnlyAPulledTotal)
{
    service.script("POST", incrementPath, {.body = "{}"});
    auto sync = make();
    sync->incrementStats(7);
    ASSERT_TRUE(waitForLineStarting(line("Incremented stats: +7 words")));
    EXPECT_EQ(bodyOf(service.requests("POST", incrementPath).at(0)), (QJsonObject{{"words", 7}}));
    EXPECT_FALSE(sync->serverTotalWords()); // one dictation is no total

    service.script("GET", statsPath, {.body = R"({"totalWords":120,"totalSessions":10})"});
    sync->pullStats();
    ASSERT_TRUE(waitForLineStarting(line("Pulled stats")));
    QTest::qWait(0);
    EXPECT_EQ(sync->serverTotalWords(), 120);

    LogCapture later;
    sync->incrementStats(7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !later.lines().isEmpty(); }, 5000));
    spinOnce();
    EXPECT_EQ(sync->serverTotalWords(), 127);

    service.script("POST", incrementPath, {.status = 500, .body = "{}"});
    sync->incrementStats(5);
    ASSERT_TRUE(waitForLineStarting(line("Increment stats failed: SyncManager error 500: HTTP 500")));
    EXPECT_EQ(sync->serverTotalWords(), 127);
}

TEST_F(SyncManagerTest, incrementStopsAtTheLargestTotal)
{
    service.script("GET", statsPath, {.body = R"({"totalWords":9223372036854775800,"totalSessions":1})"});
    service.script("POST", incrementPath, {.body = "{}"});
    auto sync = make();
    sync->pullStats();
    ASSERT_TRUE(waitForLineStarting(line("Pulled stats: server=9223372036854775800w/1s")));
    QTest::qWait(0);
    EXPECT_EQ(sync->serverTotalWords(), Q_INT64_C(9223372036854775800));
    for (int i = 0; i < 2; ++i) {
        LogCapture later;
        sync->incrementStats(100);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !later.lines().isEmpty(); }, 5000));
        spinOnce();
        EXPECT_EQ(sync->serverTotalWords(), std::numeric_limits<qint64>::max());
    }
}

TEST(SyncManagerWordCount, onlySpacesSeparateWords)
{
    struct Case
    {
        const char* text;
        qint64 words;
    };
    const QList<Case> cases{
        {"", 0}, {"   ", 0}, {"one", 1}, {"  one  two   three ", 3}, {"a b\nc d", 3}, {"a\tb c", 2}, {"ærø blå", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SyncManager::wordCount(QString::fromUtf8(c.text)), c.words);
    }
}
