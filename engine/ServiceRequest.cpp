#include "engine/ServiceRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace {

// Owns one reply and its timer; parented to the caller's context so that both die with it.
class Exchange final : public QObject
{
public:
    Exchange(QNetworkReply* reply, const ServiceRequest& request, QObject* parent, ServiceRequest::Completion done)
        : QObject(parent)
        , m_reply(reply)
        , m_expectsBody(request.method != "HEAD")
        , m_maxBytes(request.maxReplyBytes)
        , m_done(std::move(done))
    {
        m_reply->setParent(this);
        connect(m_reply, &QNetworkReply::readyRead, this, &Exchange::read);
        connect(m_reply, &QNetworkReply::finished, this, &Exchange::finish);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_stopped = ServiceRequest::Reply::Outcome::timedOut;
            m_reply->abort();
        });
        m_timer.start(request.timeout);
    }

    ~Exchange() override
    {
        // The context went away first: the reply is dropped unseen. A network manager deletes its
        // replies before its children, so the reply may be gone already.
        if (!m_reply)
            return;
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
    }

private:
    void read()
    {
        if (m_stopped)
            return;
        // Read only what still fits, plus one byte to tell "exactly full" from "too much".
        m_body += m_reply->read(m_maxBytes - m_body.size() + 1);
        if (m_body.size() > m_maxBytes) {
            m_body.truncate(m_maxBytes);
            m_stopped = ServiceRequest::Reply::Outcome::tooLarge;
            m_reply->abort();
        }
    }

    void finish()
    {
        read();
        m_timer.stop();
        ServiceRequest::Reply reply;
        reply.body = m_body;
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid())
            reply.status = status.toInt();
        const QNetworkReply::NetworkError error = m_reply->error();
        // Codes below 200 are connection, TLS and proxy failures; from 200 up Qt reports an HTTP status.
        const bool transportFailed = error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
        if (m_stopped == ServiceRequest::Reply::Outcome::timedOut) {
            reply.outcome = ServiceRequest::Reply::Outcome::timedOut;
            reply.errorDescription = ServiceRequest::timedOutDescription();
        } else if (m_stopped == ServiceRequest::Reply::Outcome::tooLarge) {
            reply.outcome = ServiceRequest::Reply::Outcome::tooLarge;
        } else if (reply.status && !transportFailed && cutShort(*reply.status)) {
            reply.outcome = ServiceRequest::Reply::Outcome::failed;
            reply.errorDescription = connectionClosedDescription();
        } else if (reply.status && !transportFailed) {
            reply.outcome = ServiceRequest::Reply::Outcome::response;
        } else {
            reply.outcome = ServiceRequest::Reply::Outcome::failed;
            reply.errorDescription = m_reply->errorString();
        }
        auto done = std::move(m_done);
        deleteLater();
        done(reply);
    }

    // Qt may end a reply without an error although fewer bytes came than its Content-Length announced:
    // when the answer's head was read while Qt still counted itself as sending the request, a close that
    // follows is taken for the end of a body of unknown length. The body was cut: the connection dropped.
    bool cutShort(int status) const
    {
        if (!m_expectsBody || status == 204 || status == 304)
            return false;
        const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
        return announced.isValid() && m_body.size() < announced.toLongLong();
    }

    // What Qt says when it notices the same drop itself.
    static QString connectionClosedDescription() { return QStringLiteral("Connection closed"); }

    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    QByteArray m_body;
    bool m_expectsBody; // a HEAD reply announces the length of a body it never sends
    qint64 m_maxBytes;
    std::optional<ServiceRequest::Reply::Outcome> m_stopped;
    ServiceRequest::Completion m_done;
};

} // namespace

QString ServiceRequest::timedOutDescription()
{
    return QStringLiteral("The request timed out.");
}

void ServiceRequest::send(QNetworkAccessManager& network, QObject* context, Completion done) const
{
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Without a body, methods that may carry one still send "Content-Length: 0": a server would
    // otherwise wait for a body until the connection closes.
    const bool bodyless = method == "GET" || method == "HEAD";
    QNetworkReply* reply = body ? network.sendCustomRequest(request, method, *body)
        : bodyless              ? network.sendCustomRequest(request, method, static_cast<QIODevice*>(nullptr))
                                : network.sendCustomRequest(request, method, QByteArray());
    new Exchange(reply, *this, context ? context : &network, std::move(done));
}
