#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QObject;

// One HTTP exchange with the service over QNetworkAccessManager, with what QNetworkAccessManager lacks:
// a time-out told apart from every other failure, and a cap on the bytes read from the reply.
//
//     ServiceRequest request{"POST", *url};
//     request.headers = {{"Authorization", "Bearer " + token}, {"Content-Type", "application/json"}};
//     request.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
//     request.timeout = std::chrono::seconds(3);
//     request.send(network, this, [](const ServiceRequest::Reply& reply) { ... });
struct ServiceRequest
{
    struct Reply
    {
        enum class Outcome {
            response, // an HTTP status arrived and the whole body (within the cap) was read; any status
            timedOut, // `timeout` passed before the reply ended; `status` and `body` may hold what came
            tooLarge, // the body grew past `maxReplyBytes`; reading stopped; `status` is known
            failed, // no usable HTTP reply: refused, dropped (after the status line too), TLS or protocol failure
        };
        Outcome outcome = Outcome::failed;
        std::optional<int> status; // the HTTP status, when one arrived
        QByteArray body; // what was read, never more than `maxReplyBytes`
        QString errorDescription; // for timedOut and failed: a user-readable transport error text

        bool isResponse() const { return outcome == Outcome::response; }
    };
    using Completion = std::function<void(const Reply&)>;

    // "The request timed out.": the description of a time-out, as the clients report it.
    static QString timedOutDescription();

    QByteArray method{}; // "GET", "POST", "PUT", ...
    QUrl url{};
    QList<QPair<QByteArray, QByteArray>> headers{}; // sent in this order, names as given
    std::optional<QByteArray> body{}; // nullopt: no body (a POST then sends Content-Length: 0)
    std::chrono::milliseconds timeout = std::chrono::seconds(60); // the whole exchange, connect to last byte
    qint64 maxReplyBytes = 1024 * 1024; // JSON replies are small

    // Starts the exchange on the thread that owns `network` (which must be the calling thread) and calls
    // `done` exactly once on that thread, never before send() returns, unless `context` is destroyed
    // first: then the exchange is aborted and `done` is never called. Redirects are followed only within
    // the same origin, so headers such as "Authorization" never reach another host.
    void send(QNetworkAccessManager& network, QObject* context, Completion done) const;
};
