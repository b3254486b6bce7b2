#include "engine/ServiceRewriter.h"

#include "engine/Format.h"
#include "engine/LanguageTables.h"
#include "engine/Log.h"
#include "engine/ServiceEndpoint.h"
#include "engine/ServiceRequest.h"
#include "engine/Settings.h"
#include "engine/UnicodeText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

using namespace Qt::StringLiterals;

// What differs between the two calls: where, how long, what is sent, and what is logged.
struct ServiceRewriter::Call
{
    QString path;
    std::chrono::milliseconds timeout;
    QJsonObject body;
    std::function<void(const QString& milliseconds, const QString& error)> logFailure;
    std::function<void(const QString& milliseconds)> logInvalid;
    std::function<void(const QString& milliseconds, const QString& sent, const QString& result)> logSuccess;
};

namespace {

// The reply's "text" when the reply is a 200 whose body is a JSON object with a non-empty string "text".
std::optional<QString> resultText(const ServiceRequest::Reply& reply)
{
    if (reply.outcome != ServiceRequest::Reply::Outcome::response || reply.status != 200 || reply.body.isEmpty())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(reply.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue text = document.object().value("text"_L1);
    if (!text.isString() || text.toString().isEmpty())
        return std::nullopt;
    return text.toString();
}

bool isTransportFailure(const ServiceRequest::Reply& reply)
{
    return reply.outcome == ServiceRequest::Reply::Outcome::timedOut
        || reply.outcome == ServiceRequest::Reply::Outcome::failed;
}

QString characterCount(const QString& text)
{
    return QString::number(UnicodeText::characterCount(UnicodeText::toIcu(text)));
}

} // namespace

ServiceRewriter::ServiceRewriter(Collaborators with)
    : m_with(std::move(with))
{ }

void ServiceRewriter::normalizeBokmal(const QString& text, const QString& primaryLanguage, Continuation next) const
{
    if (!LanguageTables::bokmalPrimaryCodes().contains(primaryLanguage)) {
        next(text);
        return;
    }
    Call call{
        u"/api/normalize-bokmal"_s,
        m_with.normalizeTimeout,
        QJsonObject{{"text"_L1, text}},
        [](const QString& ms, const QString& error) {
            logLine(u"🇳🇴 [Normalize] Failed after "_s + ms + u"ms: "_s + error);
        },
        [](const QString& ms) { logLine(u"🇳🇴 [Normalize] Invalid response after "_s + ms + u"ms, falling back"_s); },
        [](const QString& ms, const QString& sent, const QString& result) {
            logLine(u"🇳🇴 [Normalize] Success in "_s + ms + u"ms ("_s + characterCount(sent) + u" → "_s
                    + characterCount(result) + u" chars)"_s);
        }};
    send(call, text, std::move(next));
}

void ServiceRewriter::processWithMode(const QString& text, const QString& systemPrompt, Continuation next) const
{
    Call call{u"/api/process"_s,
              m_with.processTimeout,
              QJsonObject{{"text"_L1, text}, {"systemPrompt"_L1, systemPrompt}},
              [](const QString& ms, const QString& error) {
                  logLine(u"🔧 [TextProcessor] Mode processing failed after "_s + ms + u"ms: "_s + error);
              },
              [](const QString& ms) {
                  logLine(u"🔧 [TextProcessor] Mode processing returned invalid response after "_s + ms + u"ms"_s);
              },
              [](const QString& ms, const QString&, const QString&) {
                  logLine(u"⏱️ [Latency] /api/process responded in "_s + ms + u"ms"_s);
                  logLine(u"🔧 [TextProcessor] Mode processing complete"_s);
              }};
    send(call, text, std::move(next));
}

void ServiceRewriter::send(const Call& call, const QString& text, Continuation next) const
{
    const auto url = ServiceEndpoint::endpointURL(m_with.baseURL, call.path);
    if (!url) {
        next(text);
        return;
    }
    ServiceRequest request{"POST", *url};
    auto header = [&request](const QByteArray& name, const QByteArray& value) {
        request.headers.append({name, value});
    };
    header("Content-Type", "application/json");
    if (const auto token = m_with.loadToken ? m_with.loadToken() : std::nullopt)
        header("Authorization", "Bearer " + token->toUtf8());
    if (const auto deviceId = m_with.settings.deviceId())
        header("X-Device-Id", deviceId->toUtf8());
    const QString version = QCoreApplication::applicationVersion();
    header("X-App-Version", version.isEmpty() ? QByteArray("unknown") : version.toUtf8());
    header("X-Source", "mac");
    request.body = QJsonDocument(call.body).toJson(QJsonDocument::Compact);
    request.timeout = call.timeout;

    if (call.path == u"/api/process"_s)
        logLine(u"⏱️ [Latency] /api/process request starting"_s);
    QElapsedTimer started;
    started.start();
    QNetworkAccessManager& network = m_with.network();
    request.send(network, &network, [call, text, next = std::move(next), started](const auto& reply) {
        const QString ms = formatFixed(double(started.nsecsElapsed()) / 1e6, 0);
        if (isTransportFailure(reply)) {
            call.logFailure(ms, reply.errorDescription);
            next(text);
        } else if (const auto result = resultText(reply)) {
            call.logSuccess(ms, text, *result);
            next(*result);
        } else {
            call.logInvalid(ms);
            next(text);
        }
    });
}
