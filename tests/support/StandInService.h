#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// A loopback stand-in of the Vumo service: an HTTP/1.1 server on 127.0.0.1 with a free port, one per
// test, stopped in its destructor. It records every request and answers from a script per method and
// path; an unscripted request gets 404. Scripts may be changed while requests are in flight (server
// threads answer; everything here is guarded). Answers are never compressed.
//
//     StandInService service;
//     service.script("POST", "/api/auth/me", {.status = 200, .body = R"({"user":{"id":"u1"}})"});
//     ... point the client at service.baseUrl() ...
//     ASSERT_TRUE(service.waitForRequests(1));
//     EXPECT_EQ(service.requests().at(0).header("Authorization"), "Bearer t1");
class StandInService
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body{};
        QByteArray contentType = "application/json";
        std::chrono::milliseconds delay{0}; // before the status line is sent
        bool holdUntilReleased = false; // wait for release() before answering (after `delay`)
        bool dropConnection = false; // send the status line and headers, then close: no body
        // With dropConnection: the status line and headers go out as soon as the request's head is in,
        // while the client may still be uploading; then the request body is taken in whole (and recorded),
        // then the connection closes. A server that turns an upload away early does this.
        bool headersBeforeRequestBody = false;
        bool endlessBody = false; // a chunked body that never ends (until the client leaves)
        qint64 bodyBytes = 0; // > 0: a body of this many bytes ('x'), sent in pieces
        QList<QPair<QByteArray, QByteArray>> headers{}; // extra response headers
    };

    struct FormPart // one part of a multipart/form-data body, as cpp-httplib's own parser reads it
    {
        QByteArray name;
        QByteArray filename;
        QByteArray contentType;
        QByteArray content;
    };

    struct Request
    {
        QByteArray method;
        QByteArray path; // without the query
        QList<QPair<QByteArray, QByteArray>> query; // decoded
        QList<QPair<QByteArray, QByteArray>> headers; // as received, names as sent
        QByteArray body; // the raw body, byte for byte
        QList<FormPart> formParts; // filled for multipart/form-data bodies

        // The value of the first header of that name (case-insensitive), nullopt when absent.
        std::optional<QByteArray> header(const QByteArray& name) const;
        int headerCount(const QByteArray& name) const;
        const FormPart* formPart(const QByteArray& name) const;
    };

    // How the connections behave. On loopback a TCP segment holds 64 KiB, so a client that writes its
    // body in 16 KiB pieces without TCP_NODELAY (Qt) waits for a delayed ACK after each piece: a stall
    // that a network path does not show. `ethernet` gives the segments of one (at most 1448 bytes).
    enum class Link { loopback, ethernet };
    static constexpr int ethernetSegmentBytes = 1448;

    explicit StandInService(Link link = Link::loopback);
    ~StandInService();
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    int port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>", no trailing slash

    void script(const QByteArray& method, const QByteArray& path, Answer answer);
    void release(); // lets every held answer (and every later one) go

    QList<Request> requests() const;
    QList<Request> requests(const QByteArray& method, const QByteArray& path) const;
    // Waits (running the Qt event loop) until at least `count` requests arrived.
    [[nodiscard]] bool waitForRequests(int count, int timeoutMs = 5000) const;
    // How many answers were completely written or ended (dropped, client gone).
    int answeredCount() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

// A request's body read as a JSON object; empty when the body is no JSON object.
QJsonObject bodyOf(const StandInService::Request& request);
