#include "engine/TranscriptionClient.h"

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/TranscriptionRequest.h"
#include "platform/Defaults.h"
#include "tests/support/EventLoop.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StandInService.h"
#include "tests/support/TestSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Code = TranscriptionClient::TranscriptionError::Code;

// Every completion call, in order.
struct Calls
{
    QList<TranscriptionClient::Outcome> outcomes;
    QList<QThread*> threads;

    TranscriptionClient::Completion completion()
    {
        return [this](const TranscriptionClient::Outcome& outcome) {
            outcomes.append(outcome);
            threads.append(QThread::currentThread());
        };
    }
    [[nodiscard]] bool waitForOne()
    {
        return QTest::qWaitFor([this] { return !outcomes.isEmpty(); }, 10000);
    }
    QString description() const { return outcomes.isEmpty() ? QString() : outcomes.last().error().description; }
};

// Answers built field by field: the stand-in's answer has members without defaults.
StandInService::Answer reply(int status, const QByteArray& body, const QByteArray& contentType = "application/json")
{
    StandInService::Answer answer;
    answer.status = status;
    answer.body = body;
    answer.contentType = contentType;
    return answer;
}

StandInService::Answer ok(const QByteArray& body)
{
    return reply(200, body);
}

template <class Change> StandInService::Answer changed(StandInService::Answer answer, Change change)
{
    change(answer);
    return answer;
}

class ApplicationVersion
{
public:
    explicit ApplicationVersion(const QString& version)
        : m_previous(QCoreApplication::applicationVersion())
    {
        QCoreApplication::setApplicationVersion(version);
    }
    ~ApplicationVersion() { QCoreApplication::setApplicationVersion(m_previous); }

private:
    QString m_previous;
};

class TranscriptionClientTest : public testing::Test, protected TestSettings
{
protected:
    std::unique_ptr<TranscriptionClient> makeClient(std::chrono::milliseconds timeout = std::chrono::seconds(10),
                                                    const std::optional<QString>& baseURL = std::nullopt)
    {
        return std::make_unique<TranscriptionClient>(TranscriptionClient::Collaborators{
            settings, network, [this](QObject*, const TranscriptionClient::TokenUse& use) { use(token); },
            baseURL.value_or(service.baseUrl()), timeout});
    }

    // A recording whose bytes look like multipart framing, so a framing fault would show.
    QByteArray audioBytes(qsizetype size) const
    {
        QByteArray bytes;
        const QByteArray pattern("RIFF\0\r\n--Boundary-\xff\"", 19);
        while (bytes.size() < size)
            bytes += pattern;
        bytes.truncate(size);
        return bytes;
    }
    QUrl writeRecording(qsizetype size, const QString& name = QStringLiteral("take.wav"))
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(audioBytes(size));
        return QUrl::fromLocalFile(file.fileName());
    }
    // One upload of 1500 bytes against a scripted /api/transcribe; waits for the completion.
    Calls upload(StandInService::Answer answer, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        service.script("POST", "/api/transcribe", answer);
        auto client = makeClient(timeout);
        Calls calls;
        client->transcribe(writeRecording(1500), TranscriptionOptions(), calls.completion());
        EXPECT_TRUE(calls.waitForOne());
        spinOnce();
        return calls;
    }

    StandInService service;
    QNetworkAccessManager sharedNetwork; // outlives the clients, as the program's does
    std::function<QNetworkAccessManager&()> network = [this]() -> QNetworkAccessManager& { return sharedNetwork; };
    std::optional<QString> token;
    LogCapture log;
};

const QRegularExpression lowerUuid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");

} // namespace

TEST_F(TranscriptionClientTest, requestCarriesEveryHeaderAndTheFormByteForByte)
{
    ApplicationVersion version("1.4.2");
    token = "session-token";
    settings.setDeviceId("device-7");
    settings.setSelectedMode("formal");
    service.script("POST", "/api/transcribe", ok(R"({"text":"hei på deg","detectedLanguage":"no"})"));
    TranscriptionOptions options;
    options.language = "nb";
    options.languages = "no, sv,,en";
    options.prompt = "Grafana, Kubernetes, blåbær";
    auto client = makeClient();
    Calls calls;
    client->transcribe(writeRecording(1500), options, calls.completion());
    ASSERT_TRUE(calls.waitForOne());

    ASSERT_EQ(service.requests().size(), 1);
    const StandInService::Request request = service.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/transcribe");
    const QByteArray contentType = request.header("Content-Type").value_or("");
    const QRegularExpression multipart(
        "^multipart/form-data; boundary=(Boundary-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12})$");
    const QRegularExpressionMatch match = multipart.match(QString::fromLatin1(contentType));
    ASSERT_TRUE(match.hasMatch()) << contentType.toStdString();
    const QByteArray boundary = match.captured(1).toLatin1();

    const struct
    {
        const char* name;
        const char* value;
    } headers[] = {{"Authorization", "Bearer session-token"},
                   {"X-Device-Id", "device-7"},
                   {"X-Mode", "formal"},
                   {"X-App-Version", "1.4.2"},
                   {"X-Source", "mac"}};
    for (const auto& h : headers) {
        SCOPED_TRACE(h.name);
        EXPECT_EQ(request.headerCount(h.name), 1);
        EXPECT_EQ(request.header(h.name), QByteArray(h.value));
    }

    // The raw form, laid out independently here, against the received length and cpp-httplib's parse of it.
    const QByteArray audio = audioBytes(1500);
    const QByteArray expectedBody = "--" + boundary + "\r\n"
        + "Content-Disposition: form-data; name=\"audio\"; filename=\"recording.wav\"\r\n"
          "Content-Type: audio/wav\r\n\r\n"
        + audio + "\r\n--" + boundary + "\r\n"
        + "Content-Disposition: form-data; name=\"prompt\"\r\n\r\n"
          "Grafana, Kubernetes, bl\xC3\xA5\x62\xC3\xA6r\r\n--"
        + boundary + "\r\n" + "Content-Disposition: form-data; name=\"language\"\r\n\r\nnb\r\n--" + boundary + "\r\n"
        + "Content-Disposition: form-data; name=\"languages\"\r\n\r\n" + R"(["no","sv","","en"])" + "\r\n--" + boundary
        + "\r\n" + "Content-Disposition: form-data; name=\"source\"\r\n\r\nmac\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(request.header("Content-Length"), QByteArray::number(expectedBody.size()));
    if (!request.body.isEmpty()) {
        EXPECT_EQ(request.body, expectedBody);
    }
    EXPECT_EQ(TranscriptionRequest::multipartBody(boundary, "wav", audio, options), expectedBody);

    const struct
    {
        const char* name;
        const char* filename;
        const char* contentType;
        QByteArray content;
    } parts[] = {
        {"audio", "recording.wav", "audio/wav", audio},
        {"prompt", "", "", QByteArray("Grafana, Kubernetes, bl\xC3\xA5\x62\xC3\xA6r")},
        {"language", "", "", "nb"},
        {"languages", "", "", R"(["no","sv","","en"])"},
        {"source", "", "", "mac"},
    };
    ASSERT_EQ(request.formParts.size(), 5);
    for (qsizetype i = 0; i < 5; ++i) {
        SCOPED_TRACE(parts[i].name);
        EXPECT_EQ(request.formParts[i].name, parts[i].name);
        EXPECT_EQ(request.formParts[i].filename, parts[i].filename);
        EXPECT_EQ(request.formParts[i].contentType, parts[i].contentType);
        EXPECT_EQ(request.formParts[i].content, parts[i].content);
    }

    ASSERT_EQ(calls.outcomes.size(), 1);
    ASSERT_TRUE(calls.outcomes[0].ok());
    EXPECT_EQ(calls.outcomes[0].value().text, "hei på deg");
    EXPECT_EQ(calls.outcomes[0].value().detectedLanguage, "no");
    EXPECT_EQ(calls.threads[0], QThread::currentThread());

    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "🎙️ [Tx] File size: 1500 bytes");
    EXPECT_EQ(lines[1],
              "⏱️ [Latency] Uploading 1KB audio (" + QString::number(expectedBody.size() / 1024)
                  + "KB total) to Whisper");
    EXPECT_TRUE(
        QRegularExpression("^⏱️ \\[Latency\\] Whisper upload\\+response: \\d+ms$").match(lines[2]).hasMatch())
        << lines[2].toStdString();
    EXPECT_EQ(lines[3], "🎙️ [Tx] Success: hei på deg... (lang: no)");
}

TEST_F(TranscriptionClientTest, withoutTokenOrDeviceIdTheRequestStillCarriesTheRest)
{
    for (bool storedEmpty : {false, true}) {
        SCOPED_TRACE(storedEmpty ? "empty device id stored" : "no device id stored");
        ApplicationVersion version("");
        standard.remove(Settings::deviceIdKey);
        standard.remove(Settings::selectedModeKey);
        if (storedEmpty)
            settings.setDeviceId("");
        service.script("POST", "/api/transcribe", ok(R"({"text":"x"})"));
        const qsizetype before = service.requests().size();
        // Two clients one after the other: the stand-in closes every connection after its answer.
        for (int i = 0; i < 2; ++i) {
            Calls calls;
            auto client = makeClient();
            client->transcribe(writeRecording(1200), TranscriptionOptions(), calls.completion());
            ASSERT_TRUE(calls.waitForOne());
            ASSERT_TRUE(calls.outcomes[0].ok()) << calls.description().toStdString();
        }

        const QList<StandInService::Request> requests = service.requests().mid(before);
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests[0].header("Authorization"), std::nullopt);
        const QByteArray id = requests[0].header("X-Device-Id").value_or("");
        EXPECT_TRUE(lowerUuid.match(QString::fromLatin1(id)).hasMatch()) << id.toStdString();
        EXPECT_EQ(settings.deviceId(), QString::fromLatin1(id));
        EXPECT_EQ(requests[1].header("X-Device-Id"), id); // made once, then reused
        EXPECT_EQ(requests[0].header("X-Mode"), "accurate");
        EXPECT_EQ(requests[0].header("X-App-Version"), "unknown");
        EXPECT_EQ(requests[0].header("X-Source"), "mac");
        ASSERT_EQ(requests[0].formParts.size(), 4); // no prompt part
        EXPECT_EQ(requests[0].formParts[3].name, "source");
    }
}

TEST_F(TranscriptionClientTest, failuresBeforeTheUploadCompleteAtOnceAndSendNothing)
{
    const struct
    {
        const char* name;
        qsizetype fileSize; // < 0: no file
        const char* baseURL;
        const char* description;
        const char* logged; // nullptr: no line
    } cases[] = {
        {"missingFile", -1, nullptr, "Recording file not found", nullptr},
        {"emptyFile", 0, nullptr, "Recording too short", "🎙️ [Tx] File too small: 0 bytes"},
        {"999Bytes", 999, nullptr, "Recording too short", "🎙️ [Tx] File too small: 999 bytes"},
        {"notAUrl", 1000, "not a url", "Network error: Invalid URL", "🎙️ [Tx] File size: 1000 bytes"},
        {"noBaseUrl", 1000, "", "No Vumo service address is set. Set the environment variable VUMO_SERVICE_URL, or "
                                "the setting \"vumoServiceBaseURL\" in <config>/vumo.json, to the service's address.",
         "🎙️ [Tx] File size: 1000 bytes"},
        {"otherScheme", 1000, "ftp://127.0.0.1", "Network error: Invalid URL", "🎙️ [Tx] File size: 1000 bytes"},
        {"clearTextToAnotherHost", 1000, "http://example.com", "Network error: Invalid URL",
         "🎙️ [Tx] File size: 1000 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture lines;
        auto client = makeClient(std::chrono::seconds(10),
                                 c.baseURL ? std::optional<QString>(QString::fromUtf8(c.baseURL)) : std::nullopt);
        const QUrl file = c.fileSize < 0 ? QUrl::fromLocalFile(dir.filePath("gone.wav")) : writeRecording(c.fileSize);
        Calls calls;
        client->transcribe(file, TranscriptionOptions(), calls.completion());
        ASSERT_EQ(calls.outcomes.size(), 1); // before transcribe() returned
        EXPECT_EQ(calls.threads[0], QThread::currentThread());
        EXPECT_FALSE(calls.outcomes[0].ok());
        EXPECT_EQ(calls.description(),
                  QString::fromUtf8(c.description).replace(QStringLiteral("<config>"), Defaults::configDirectory()));
        EXPECT_EQ(lines.lines(), c.logged ? QStringList{QString::fromUtf8(c.logged)} : QStringList());
        spinOnce();
        EXPECT_EQ(calls.outcomes.size(), 1);
    }
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(settings.deviceId(), std::nullopt); // no request was built
}

TEST_F(TranscriptionClientTest, aFileOfExactly1000BytesIsUploaded)
{
    service.script("POST", "/api/transcribe", ok(R"({"text":"ja"})"));
    auto client = makeClient();
    Calls calls;
    client->transcribe(writeRecording(1000, "short.M4A"), TranscriptionOptions(), calls.completion());
    ASSERT_TRUE(calls.waitForOne());
    EXPECT_TRUE(calls.outcomes[0].ok());
    EXPECT_TRUE(log.contains("🎙️ [Tx] File size: 1000 bytes"));
    ASSERT_EQ(service.requests().size(), 1);
    const StandInService::FormPart* audio = service.requests()[0].formPart("audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->content.size(), 1000);
    EXPECT_EQ(audio->filename, "recording.m4a");
    EXPECT_EQ(audio->contentType, "audio/m4a");
}

TEST_F(TranscriptionClientTest, repliesBecomeResultsOrErrors)
{
    const struct
    {
        const char* name;
        StandInService::Answer answer;
        std::optional<const char*> text; // success with this text
        std::optional<const char*> language; // its detected language
        const char* description; // otherwise this error
        Code code;
    } cases[] = {
        {"emptyTextSucceeds", ok(R"({"text":""})"), "", std::nullopt, "", {}},
        {"languageNotTextIsAbsent",
         ok(R"({"text":"hei","detectedLanguage":7,"extra":[1]})"),
         "hei",
         std::nullopt,
         "",
         {}},
        {"serverErrorWithMessage", reply(500, R"({"error":"model overloaded"})"), std::nullopt, std::nullopt,
         "Server error 500: model overloaded", Code::serverError},
        {"serverErrorNotJson", reply(500, "<html>oops</html>", "text/html"), std::nullopt, std::nullopt,
         "Server error 500: unknown", Code::serverError},
        {"serverErrorMessageNotText", reply(503, R"({"error":{"code":1}})"), std::nullopt, std::nullopt,
         "Server error 503: unknown", Code::serverError},
        {"unauthorised", reply(401, R"({"error":"expired"})"), std::nullopt, std::nullopt, "Server error 401: expired",
         Code::serverError},
        {"clientError", reply(413, ""), std::nullopt, std::nullopt, "Server error 413: unknown", Code::serverError},
        {"notJson", ok("hello"), std::nullopt, std::nullopt, "Invalid server response", Code::invalidResponse},
        {"jsonArray", ok(R"([{"text":"hei"}])"), std::nullopt, std::nullopt, "Invalid server response",
         Code::invalidResponse},
        {"missingText", ok(R"({"detectedLanguage":"no"})"), std::nullopt, std::nullopt, "Invalid server response",
         Code::invalidResponse},
        {"textNotString", ok(R"({"text":null})"), std::nullopt, std::nullopt, "Invalid server response",
         Code::invalidResponse},
        {"emptyBody", ok(""), std::nullopt, std::nullopt, "Invalid server response", Code::invalidResponse},
        {"tenMegabyteBody", changed(ok(""), [](auto& a) { a.bodyBytes = 10 * 1024 * 1024; }), std::nullopt,
         std::nullopt, "Invalid server response", Code::invalidResponse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Calls calls = upload(c.answer);
        ASSERT_EQ(calls.outcomes.size(), 1);
        const TranscriptionClient::Outcome& outcome = calls.outcomes[0];
        ASSERT_EQ(outcome.ok(), c.text.has_value()) << (outcome.ok() ? "" : calls.description().toStdString());
        if (c.text) {
            EXPECT_EQ(outcome.value().text, QString::fromUtf8(*c.text));
            EXPECT_EQ(outcome.value().detectedLanguage,
                      c.language ? std::optional<QString>(*c.language) : std::nullopt);
        } else {
            EXPECT_EQ(outcome.error().code, c.code);
            EXPECT_EQ(outcome.error().description, c.description);
        }
    }
    EXPECT_TRUE(log.contains("🎙️ [Tx] Success: hei... (lang: nil)"));
    EXPECT_TRUE(log.contains("🎙️ [Tx] Success: ... (lang: nil)"));
}

TEST_F(TranscriptionClientTest, transportFailuresAndTimeOutsAreToldApart)
{
    using namespace std::chrono_literals;
    const struct
    {
        const char* name;
        StandInService::Answer answer;
        std::chrono::milliseconds timeout;
        Code code;
    } cases[] = {
        {"slowAnswer", changed(ok(R"({"text":"late"})"), [](auto& a) { a.delay = 3s; }), 200ms, Code::timeout},
        {"replyThatNeverEnds", changed(ok(""), [](auto& a) { a.endlessBody = true; }), 300ms, Code::timeout},
        {"droppedConnection", changed(ok(""), [](auto& a) { a.dropConnection = true; }), 10s, Code::networkError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = service.requests().size();
        const Calls calls = upload(c.answer, c.timeout);
        ASSERT_EQ(calls.outcomes.size(), 1);
        ASSERT_FALSE(calls.outcomes[0].ok());
        EXPECT_EQ(calls.outcomes[0].error().code, c.code);
        if (c.code == Code::timeout)
            EXPECT_EQ(calls.description(), "Request timed out");
        else
            EXPECT_TRUE(calls.description().startsWith("Network error: ")) << calls.description().toStdString();
        EXPECT_EQ(service.requests().size(), before + 1); // never retried
    }
}

TEST_F(TranscriptionClientTest, successLogShowsTheFirstFiftyCharacters)
{
    const QString text = QString("e\u0301").repeated(60) + "tail";
    service.script("POST", "/api/transcribe", ok(QByteArray(R"({"text":")") + text.toUtf8() + R"("})"));
    auto client = makeClient();
    Calls calls;
    client->transcribe(writeRecording(1500), TranscriptionOptions(), calls.completion());
    ASSERT_TRUE(calls.waitForOne());
    ASSERT_TRUE(calls.outcomes[0].ok());
    EXPECT_EQ(calls.outcomes[0].value().text, text);
    EXPECT_TRUE(log.contains("🎙️ [Tx] Success: " + QString("e\u0301").repeated(50) + "... (lang: nil)"));
}

// The token may still be on its way from a slow or hung keyring: the upload waits for it on the loop,
// which goes on meanwhile, and goes without it once the wait is over.
TEST_F(TranscriptionClientTest, anUploadWaitsForATokenNotKnownYetWithoutBlocking)
{
    using namespace std::chrono_literals;
    const QString waitedTooLong
        = QStringLiteral("🎙️ [Tx] The session was not read from the keyring in time; uploading without it");
    const struct
    {
        const char* name;
        std::optional<std::chrono::milliseconds> tokenAfter; // nullopt: never
        std::optional<QByteArray> authorization;
    } cases[] = {
        {"tokenComesInTime", 300ms, "Bearer tok-late"},
        {"tokenNeverComes", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture lines;
        service.script("POST", "/api/transcribe", ok(R"({"text":"hei"})"));
        const qsizetype before = service.requests().size();
        QPointer<QObject> waiting;
        TranscriptionClient::TokenUse use;
        TranscriptionClient client({settings, network,
                                    [&](QObject* context, const TranscriptionClient::TokenUse& given) {
                                        waiting = context;
                                        use = given;
                                    },
                                    service.baseUrl(), 10s, 1500ms});
        Calls calls;
        client.transcribe(writeRecording(1500), TranscriptionOptions(), calls.completion());
        ASSERT_TRUE(waiting);
        bool loopRan = false;
        QTimer::singleShot(100ms, [&] { loopRan = true; });
        if (c.tokenAfter)
            QTimer::singleShot(*c.tokenAfter, waiting, [&] { use(QStringLiteral("tok-late")); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return loopRan; }, 5000));
        EXPECT_EQ(service.requests().size(), before); // nothing went before the token
        ASSERT_TRUE(calls.waitForOne());
        ASSERT_TRUE(calls.outcomes[0].ok()) << calls.description().toStdString();
        ASSERT_EQ(service.requests().size(), before + 1);
        EXPECT_EQ(service.requests().last().header("Authorization"), c.authorization);
        EXPECT_EQ(lines.contains(waitedTooLong), !c.tokenAfter);
        if (waiting)
            use(QStringLiteral("tok-late")); // a token after the wait sends nothing more
        spinOnce();
        EXPECT_EQ(service.requests().size(), before + 1);
        EXPECT_EQ(calls.outcomes.size(), 1);
    }
}

TEST_F(TranscriptionClientTest, aClientGoneWhileWaitingForTheTokenSendsNothing)
{
    using namespace std::chrono_literals;
    QPointer<QObject> waiting;
    Calls calls;
    {
        TranscriptionClient client({settings, network,
                                    [&](QObject* context, const TranscriptionClient::TokenUse&) { waiting = context; },
                                    service.baseUrl(), 10s, 200ms});
        client.transcribe(writeRecording(1500), TranscriptionOptions(), calls.completion());
        ASSERT_TRUE(waiting);
    }
    EXPECT_FALSE(waiting); // the token, were it to come, finds nothing to hand to
    QTest::qWait(400);
    EXPECT_TRUE(calls.outcomes.isEmpty());
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(TranscriptionClientTest, aClientGoneWhileItsUploadRunsCallsNothingAndTheNetworkGoesOn)
{
    service.script("POST", "/api/transcribe", {.body = R"({"text":"hei"})", .holdUntilReleased = true});
    Calls calls;
    {
        auto client = makeClient();
        client->transcribe(writeRecording(1500), TranscriptionOptions(), calls.completion());
        ASSERT_TRUE(service.waitForRequests(1));
    }
    service.release();
    QTest::qWait(200);
    EXPECT_TRUE(calls.outcomes.isEmpty()) << "the shared network access manager outlives the client, not its uploads";

    const Calls again = upload(ok(R"({"text":"igjen"})"));
    ASSERT_EQ(again.outcomes.size(), 1);
    EXPECT_TRUE(again.outcomes[0].ok()) << again.description().toStdString();
}
