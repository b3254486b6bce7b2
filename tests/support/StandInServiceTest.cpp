#include "tests/support/StandInService.h"

#include "tests/support/QtPrinters.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Waits for a reply sent through Qt directly, so these checks do not lean on our own client code.
QByteArray finish(QNetworkReply* reply, int* status = nullptr)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 5000));
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

} // namespace

TEST(StandInService, recordsRequestsAndAnswersFromTheScript)
{
    StandInService service;
    EXPECT_TRUE(service.baseUrl().startsWith(QStringLiteral("http://127.0.0.1:")));
    service.script("GET", "/api/sync/dictionary",
                   {.status = 207, .body = R"({"words":[]})", .headers = {{"X-Extra", "1"}}});
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(service.baseUrl() + "/api/sync/dictionary?since=12&x=a%20b"));
    request.setRawHeader("Authorization", "Bearer t");
    QNetworkReply* reply = network.get(request);
    int status = 0;
    EXPECT_EQ(finish(reply, &status), QByteArray(R"({"words":[]})"));
    EXPECT_EQ(status, 207);

    ASSERT_EQ(service.requests().size(), 1);
    const StandInService::Request recorded = service.requests().at(0);
    EXPECT_EQ(recorded.method, QByteArray("GET"));
    EXPECT_EQ(recorded.path, QByteArray("/api/sync/dictionary"));
    EXPECT_TRUE(recorded.query.contains(qMakePair(QByteArray("since"), QByteArray("12"))));
    EXPECT_TRUE(recorded.query.contains(qMakePair(QByteArray("x"), QByteArray("a b"))));
    EXPECT_EQ(recorded.header("AUTHORIZATION"), QByteArray("Bearer t"));
    EXPECT_EQ(service.requests("GET", "/api/sync/dictionary").size(), 1);
    EXPECT_EQ(service.requests("PUT", "/api/sync/dictionary").size(), 0);
}

TEST(StandInService, methodsAreScriptedApartAndTheRestIs404)
{
    StandInService service;
    service.script("PUT", "/api/sync/stats", {.status = 200, .body = "put"});
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(service.baseUrl() + "/api/sync/stats"));
    int status = 0;
    EXPECT_EQ(finish(network.put(request, QByteArray("{\"totalWords\":1}")), &status), QByteArray("put"));
    EXPECT_EQ(status, 200);
    finish(network.get(request), &status);
    EXPECT_EQ(status, 404);
    EXPECT_EQ(service.requests().at(0).body, QByteArray("{\"totalWords\":1}"));
    EXPECT_EQ(service.requests().size(), 2);
}

TEST(StandInService, parsesMultipartBodiesInOrder)
{
    StandInService service;
    service.script("POST", "/api/transcribe", {.body = R"({"text":"hei"})"});
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart audio;
    audio.setHeader(QNetworkRequest::ContentDispositionHeader, R"(form-data; name="audio"; filename="recording.wav")");
    audio.setHeader(QNetworkRequest::ContentTypeHeader, "audio/wav");
    audio.setBody(QByteArray("RIFF\0\r\n--x", 11));
    QHttpPart language;
    language.setHeader(QNetworkRequest::ContentDispositionHeader, R"(form-data; name="language")");
    language.setBody("no");
    multipart->append(audio);
    multipart->append(language);
    QNetworkAccessManager network;
    QNetworkReply* reply = network.post(QNetworkRequest(QUrl(service.baseUrl() + "/api/transcribe")), multipart);
    multipart->setParent(reply);
    finish(reply);
    EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();

    ASSERT_EQ(service.requests().size(), 1);
    const QList<StandInService::FormPart> parts = service.requests().at(0).formParts;
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].name, QByteArray("audio"));
    EXPECT_EQ(parts[0].filename, QByteArray("recording.wav"));
    EXPECT_EQ(parts[0].contentType, QByteArray("audio/wav"));
    EXPECT_EQ(parts[0].content, QByteArray("RIFF\0\r\n--x", 11));
    EXPECT_EQ(parts[1].name, QByteArray("language"));
    EXPECT_EQ(parts[1].content, QByteArray("no"));
}

TEST(StandInService, heldAnswersWaitForRelease)
{
    StandInService service;
    service.script("POST", "/held", {.body = "late", .holdUntilReleased = true});
    QNetworkAccessManager network;
    QNetworkReply* reply = network.post(QNetworkRequest(QUrl(service.baseUrl() + "/held")), QByteArray());
    ASSERT_TRUE(service.waitForRequests(1));
    QCoreApplication::processEvents();
    EXPECT_FALSE(reply->isFinished());
    EXPECT_EQ(service.answeredCount(), 0);
    service.release();
    EXPECT_EQ(finish(reply), QByteArray("late"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return service.answeredCount() == 1; }));
}

TEST(StandInService, stopsWhileAnAnswerIsHeldOrEndless)
{
    QNetworkAccessManager network;
    QList<QNetworkReply*> replies;
    {
        StandInService service;
        service.script("POST", "/held", {.holdUntilReleased = true});
        service.script("GET", "/endless", {.endlessBody = true});
        replies.append(network.post(QNetworkRequest(QUrl(service.baseUrl() + "/held")), QByteArray()));
        replies.append(network.get(QNetworkRequest(QUrl(service.baseUrl() + "/endless"))));
        ASSERT_TRUE(service.waitForRequests(2));
    } // the destructor must return
    for (QNetworkReply* reply : replies)
        finish(reply);
}

TEST(StandInService, anEthernetLinkOffersTheSegmentSizeOfANetworkPath)
{
    struct Case
    {
        const char* name;
        StandInService::Link link;
        bool ethernetSized;
    };
    for (const Case& c : {Case{"loopback", StandInService::Link::loopback, false},
                          Case{"ethernet", StandInService::Link::ethernet, true}}) {
        SCOPED_TRACE(c.name);
        StandInService service(c.link);
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(client, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(service.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        int segment = 0;
        socklen_t size = sizeof segment;
        ASSERT_EQ(::getsockopt(client, IPPROTO_TCP, TCP_MAXSEG, &segment, &size), 0);
        ::close(client);
        if (c.ethernetSized)
            EXPECT_LE(segment, StandInService::ethernetSegmentBytes);
        else
            EXPECT_GT(segment, 16 * 1024);
    }
}
