#include "engine/ServiceRequest.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/StandInService.h"

#include <QNetworkAccessManager>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Outcome = ServiceRequest::Reply::Outcome;

namespace {

struct Exchange
{
    int calls = 0;
    ServiceRequest::Reply reply;
};

// Sends and waits for the completion; `calledDuringSend` tells whether it ran before send() returned.
Exchange run(QNetworkAccessManager& network, const ServiceRequest& request, bool* calledDuringSend = nullptr)
{
    Exchange exchange;
    request.send(network, nullptr, [&](const ServiceRequest::Reply& reply) {
        ++exchange.calls;
        exchange.reply = reply;
    });
    if (calledDuringSend)
        *calledDuringSend = exchange.calls > 0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return exchange.calls > 0; }, 5000));
    QCoreApplication::processEvents(); // a second call would show here
    EXPECT_EQ(exchange.calls, 1);
    return exchange;
}

ServiceRequest post(const StandInService& service, const QByteArray& path)
{
    return ServiceRequest{"POST", QUrl(service.baseUrl() + QString::fromLatin1(path))};
}

} // namespace

TEST(ServiceRequest, sendsMethodHeadersInOrderAndBody)
{
    StandInService service;
    service.script("PUT", "/api/sync/snippets", {.status = 200, .body = R"({"ok":true})"});
    QNetworkAccessManager network;
    ServiceRequest request{"PUT", QUrl(service.baseUrl() + "/api/sync/snippets")};
    request.headers = {{"Authorization", "Bearer abc"}, {"Content-Type", "application/json"}, {"X-Source", "mac"}};
    request.body = R"({"snippets":[]})";
    bool early = true;
    const Exchange exchange = run(network, request, &early);
    EXPECT_FALSE(early);
    EXPECT_EQ(exchange.reply.outcome, Outcome::response);
    EXPECT_EQ(exchange.reply.status, 200);
    EXPECT_EQ(exchange.reply.body, QByteArray(R"({"ok":true})"));

    ASSERT_EQ(service.requests().size(), 1);
    const StandInService::Request& sent = service.requests().at(0);
    EXPECT_EQ(sent.method, QByteArray("PUT"));
    EXPECT_EQ(sent.body, QByteArray(R"({"snippets":[]})"));
    EXPECT_EQ(sent.header("authorization"), QByteArray("Bearer abc"));
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(sent.header("X-Source"), QByteArray("mac"));
    EXPECT_EQ(sent.headerCount("Authorization"), 1);
}

TEST(ServiceRequest, withoutBodyOrHeadersSendsNone)
{
    StandInService service;
    service.script("GET", "/api/sync/stats", {.body = "{}"});
    service.script("POST", "/api/auth/me", {.body = "{}"});
    QNetworkAccessManager network;
    run(network, ServiceRequest{"GET", QUrl(service.baseUrl() + "/api/sync/stats")});
    run(network, post(service, "/api/auth/me"));
    ASSERT_EQ(service.requests().size(), 2);
    for (const StandInService::Request& sent : service.requests()) {
        SCOPED_TRACE(sent.method.constData());
        EXPECT_TRUE(sent.body.isEmpty());
        EXPECT_FALSE(sent.header("Authorization"));
        EXPECT_FALSE(sent.header("Content-Type"));
    }
}

TEST(ServiceRequest, everyHttpStatusIsAResponseWithItsBody)
{
    StandInService service;
    QNetworkAccessManager network;
    for (int status : {201, 204, 400, 401, 403, 404, 409, 500, 503}) {
        SCOPED_TRACE(status);
        const QByteArray body
            = status == 204 ? QByteArray() : QByteArray(R"({"error":"e)") + QByteArray::number(status) + "\"}";
        service.script("POST", "/s", {.status = status, .body = body});
        const Exchange exchange = run(network, post(service, "/s"));
        EXPECT_EQ(exchange.reply.outcome, Outcome::response);
        EXPECT_EQ(exchange.reply.status, status);
        EXPECT_EQ(exchange.reply.body, body);
    }
}

TEST(ServiceRequest, timeOutIsToldApartFromOtherFailures)
{
    StandInService service;
    service.script("POST", "/slow", {.body = "{}", .holdUntilReleased = true});
    service.script("POST", "/endless", {.endlessBody = true});
    QNetworkAccessManager network;
    for (const char* path : {"/slow", "/endless"}) {
        SCOPED_TRACE(path);
        ServiceRequest request = post(service, path);
        request.timeout = 150ms;
        const Exchange exchange = run(network, request);
        EXPECT_EQ(exchange.reply.outcome, Outcome::timedOut);
        EXPECT_EQ(exchange.reply.errorDescription, QStringLiteral("The request timed out."));
    }
    service.release();
}

TEST(ServiceRequest, transportFailuresHaveNoStatus)
{
    QNetworkAccessManager network;
    QUrl closedPort;
    {
        StandInService gone;
        closedPort = QUrl(gone.baseUrl() + "/api/auth/me");
    }
    StandInService service;
    service.script("POST", "/drop", {.status = 200, .dropConnection = true});
    for (const QUrl& url : {closedPort, QUrl(service.baseUrl() + "/drop")}) {
        SCOPED_TRACE(url.toString().toStdString());
        const Exchange exchange = run(network, ServiceRequest{"POST", url});
        EXPECT_EQ(exchange.reply.outcome, Outcome::failed);
        EXPECT_FALSE(exchange.reply.errorDescription.isEmpty());
    }
}

TEST(ServiceRequest, aBodyCutShortIsADropHoweverQtSeesIt)
{
    // The head of the answer arrives while the upload is still going, the close once it is done: Qt
    // then ends the reply without an error, as if the close ended a body of unknown length.
    StandInService service;
    service.script("POST", "/early", {.dropConnection = true, .headersBeforeRequestBody = true});
    service.script("POST", "/drop", {.dropConnection = true});
    QNetworkAccessManager network;
    const QByteArray upload(64 * 1024, 'a'); // Qt sends it in four pieces, each fetched from this thread
    for (const char* path : {"/early", "/drop"}) {
        SCOPED_TRACE(path);
        ServiceRequest request = post(service, path);
        request.body = upload;
        const Exchange exchange = run(network, request);
        EXPECT_EQ(exchange.reply.outcome, Outcome::failed);
        EXPECT_EQ(exchange.reply.status, 200);
        EXPECT_EQ(exchange.reply.errorDescription, QStringLiteral("Connection closed"));
        ASSERT_FALSE(service.requests("POST", path).isEmpty());
        EXPECT_EQ(service.requests("POST", path).first().body.size(), upload.size());
    }
}

TEST(ServiceRequest, readsNoMoreThanTheCap)
{
    StandInService service;
    service.script("GET", "/huge", {.bodyBytes = 8 * 1024 * 1024});
    service.script("GET", "/endless", {.endlessBody = true});
    service.script("GET", "/exact", {.bodyBytes = 4096});
    QNetworkAccessManager network;
    for (const char* path : {"/huge", "/endless"}) {
        SCOPED_TRACE(path);
        ServiceRequest request{"GET", QUrl(service.baseUrl() + path)};
        request.maxReplyBytes = 16 * 1024;
        const Exchange exchange = run(network, request);
        EXPECT_EQ(exchange.reply.outcome, Outcome::tooLarge);
        EXPECT_EQ(exchange.reply.status, 200);
        EXPECT_EQ(exchange.reply.body.size(), 16 * 1024);
    }
    ServiceRequest exact{"GET", QUrl(service.baseUrl() + "/exact")};
    exact.maxReplyBytes = 4096;
    const Exchange exchange = run(network, exact);
    EXPECT_EQ(exchange.reply.outcome, Outcome::response);
    EXPECT_EQ(exchange.reply.body.size(), 4096);
}

TEST(ServiceRequest, defaultCapIsOneMegabyte)
{
    StandInService service;
    service.script("GET", "/huge", {.bodyBytes = 3 * 1024 * 1024});
    QNetworkAccessManager network;
    const Exchange exchange = run(network, ServiceRequest{"GET", QUrl(service.baseUrl() + "/huge")});
    EXPECT_EQ(exchange.reply.outcome, Outcome::tooLarge);
    EXPECT_EQ(exchange.reply.body.size(), 1024 * 1024);
}

TEST(ServiceRequest, contextGoneDropsTheReply)
{
    StandInService service;
    service.script("POST", "/held", {.body = "{}", .holdUntilReleased = true});
    QNetworkAccessManager network;
    int calls = 0;
    {
        QObject context;
        post(service, "/held").send(network, &context, [&](const ServiceRequest::Reply&) { ++calls; });
        ASSERT_TRUE(service.waitForRequests(1));
    }
    service.release();
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST(ServiceRequest, networkGoneWithoutAContextDropsTheReply)
{
    StandInService service;
    service.script("POST", "/held", {.body = "{}", .holdUntilReleased = true});
    int calls = 0;
    {
        QNetworkAccessManager network; // deletes its replies before the exchanges it holds
        post(service, "/held").send(network, nullptr, [&](const ServiceRequest::Reply&) { ++calls; });
        ASSERT_TRUE(service.waitForRequests(1));
    }
    service.release();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}
