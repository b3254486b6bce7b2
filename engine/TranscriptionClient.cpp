#include "engine/TranscriptionClient.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/ServiceEndpoint.h"
#include "engine/ServiceRequest.h"
#include "engine/Settings.h"
#include "engine/TranscriptionRequest.h"
#include "engine/UnicodeText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QUuid>

#include <memory>

namespace {

using TranscriptionError = TranscriptionClient::TranscriptionError;
using Outcome = TranscriptionClient::Outcome;

QString bytesText(qint64 bytes)
{
    return QString::number(bytes) + QStringLiteral(" bytes");
}

QByteArray appVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QByteArrayLiteral("unknown") : version.toUtf8();
}

// The first `count` user-perceived characters.
QString prefixCharacters(const QString& text, int32_t count)
{
    const icu::UnicodeString icuText = UnicodeText::toIcu(text);
    int32_t seen = 0;
    int32_t end = 0;
    UnicodeText::forEachCharacter(icuText, [&](int32_t, int32_t characterEnd) {
        if (seen++ < count)
            end = characterEnd;
    });
    return text.left(end);
}

std::optional<QJsonObject> jsonObject(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

Outcome outcomeOf(const ServiceRequest::Reply& reply)
{
    using Kind = ServiceRequest::Reply::Outcome;
    if (reply.outcome == Kind::timedOut)
        return Outcome::failure(TranscriptionError::timeout());
    if (reply.outcome == Kind::failed)
        return Outcome::failure(TranscriptionError::networkError(reply.errorDescription));
    // A reply past the size cap is not one the service sends.
    if (reply.outcome == Kind::tooLarge || !reply.status)
        return Outcome::failure(TranscriptionError::invalidResponse());

    const std::optional<QJsonObject> object = jsonObject(reply.body);
    if (*reply.status != 200) {
        std::optional<QString> message;
        if (object && object->value(QLatin1String("error")).isString())
            message = object->value(QLatin1String("error")).toString();
        return Outcome::failure(TranscriptionError::serverError(*reply.status, message));
    }
    if (!object || !object->value(QLatin1String("text")).isString())
        return Outcome::failure(TranscriptionError::invalidResponse());

    TranscriptionResult result;
    result.text = object->value(QLatin1String("text")).toString();
    if (const QJsonValue language = object->value(QLatin1String("detectedLanguage")); language.isString())
        result.detectedLanguage = language.toString();
    logLine(QStringLiteral("🎙️ [Tx] Success: ") + prefixCharacters(result.text, 50) + QStringLiteral("... (lang: ")
            + result.detectedLanguage.value_or(QStringLiteral("nil")) + QStringLiteral(")"));
    return Outcome::success(result);
}

} // namespace

TranscriptionError TranscriptionError::networkError(const QString& message)
{
    return {Code::networkError, QStringLiteral("Network error: ") + message, 0, message};
}

TranscriptionError TranscriptionError::serverError(int statusCode, const std::optional<QString>& message)
{
    return {Code::serverError,
            QStringLiteral("Server error ") + QString::number(statusCode) + QStringLiteral(": ")
                + message.value_or(QStringLiteral("unknown")),
            statusCode, message};
}

TranscriptionError TranscriptionError::noServiceAddress()
{
    return {Code::networkError, ServiceEndpoint::notSetMessage(), 0, std::nullopt};
}

TranscriptionError TranscriptionError::fileNotFound()
{
    return {Code::fileNotFound, QStringLiteral("Recording file not found"), 0, std::nullopt};
}

TranscriptionError TranscriptionError::fileTooSmall()
{
    return {Code::fileTooSmall, QStringLiteral("Recording too short"), 0, std::nullopt};
}

TranscriptionError TranscriptionError::invalidResponse()
{
    return {Code::invalidResponse, QStringLiteral("Invalid server response"), 0, std::nullopt};
}

TranscriptionError TranscriptionError::timeout()
{
    return {Code::timeout, QStringLiteral("Request timed out"), 0, std::nullopt};
}

struct TranscriptionClient::Upload
{
    ServiceRequest request;
    QString path;
    Completion completion;
};

TranscriptionClient::TranscriptionClient(Collaborators with)
    : m_with(std::move(with))
{ }

TranscriptionClient::~TranscriptionClient() = default;

void TranscriptionClient::transcribe(const QUrl& fileURL, const TranscriptionOptions& options, Completion completion)
{
    const QString path = fileURL.toLocalFile();
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists())
        return completion(Outcome::failure(TranscriptionError::fileNotFound()));
    const qint64 size = file.size();
    if (size <= 999) {
        logLine(QStringLiteral("🎙️ [Tx] File too small: ") + bytesText(size));
        return completion(Outcome::failure(TranscriptionError::fileTooSmall()));
    }
    logLine(QStringLiteral("🎙️ [Tx] File size: ") + bytesText(size));

    if (!ServiceEndpoint::isSet(m_with.baseURL))
        return completion(Outcome::failure(TranscriptionError::noServiceAddress()));
    const std::optional<QUrl> url = ServiceEndpoint::endpointURL(m_with.baseURL, QStringLiteral("/api/transcribe"));
    if (!url)
        return completion(Outcome::failure(TranscriptionError::networkError(QStringLiteral("Invalid URL"))));

    ServiceRequest request;
    request.method = "POST";
    request.url = *url;
    request.timeout = m_with.timeout;
    const QByteArray boundary = TranscriptionRequest::newBoundary();
    auto header = [&request](const char* name, const QByteArray& value) { request.headers.emplaceBack(name, value); };
    header("Content-Type", "multipart/form-data; boundary=" + boundary);
    header("X-Device-Id", deviceId().toUtf8()); // "Authorization" goes before it, once the token is known
    header("X-Mode", m_with.settings.selectedMode().toUtf8());
    header("X-App-Version", appVersion());
    header("X-Source", "mac");

    QFile recording(path);
    if (!recording.open(QIODevice::ReadOnly))
        return completion(Outcome::failure(TranscriptionError::fileNotFound()));
    const QByteArray audio = recording.readAll();
    if (recording.error() != QFileDevice::NoError)
        return completion(Outcome::failure(TranscriptionError::fileNotFound()));
    recording.close();

    const QString extension = TranscriptionRequest::extensionOf(file.fileName());
    request.body = TranscriptionRequest::multipartBody(boundary, extension, audio, options);
    sendWhenTokenKnown({std::move(request), path, std::move(completion)});
}

void TranscriptionClient::sendWhenTokenKnown(Upload upload)
{
    if (!m_with.whenTokenKnown)
        return send(std::move(upload), std::nullopt);
    // The token may still be on its way from the keyring: the upload waits on this thread's loop, which
    // goes on meanwhile. Whichever comes first, the token or the time limit, sends it; `wait` goes with
    // the client, and with it both.
    auto* wait = new QObject(&m_uploads);
    auto pending = std::make_shared<std::optional<Upload>>(std::move(upload));
    const auto go = [this, wait, pending](const std::optional<QString>& token) {
        if (!*pending)
            return;
        Upload taken = std::move(**pending);
        pending->reset();
        wait->deleteLater();
        send(std::move(taken), token);
    };
    QTimer::singleShot(m_with.tokenWait, wait, [go] {
        logLine(QStringLiteral("🎙️ [Tx] The session was not read from the keyring in time; uploading without it"));
        go(std::nullopt);
    });
    m_with.whenTokenKnown(wait, go);
}

void TranscriptionClient::send(Upload upload, const std::optional<QString>& token)
{
    ServiceRequest& request = upload.request;
    if (token)
        request.headers.insert(1, {"Authorization", "Bearer " + token->toUtf8()});
    const qint64 sizeNow = QFileInfo(upload.path).size(); // 0 when the file is gone by now
    logLine(QStringLiteral("⏱️ [Latency] Uploading ") + QString::number(sizeNow / 1024)
            + QStringLiteral("KB audio (") + QString::number(request.body->size() / 1024)
            + QStringLiteral("KB total) to Whisper"));

    QElapsedTimer sent;
    sent.start();
    request.send(m_with.network(), &m_uploads,
                 [sent, completion = std::move(upload.completion)](const ServiceRequest::Reply& reply) {
                     logLine(QStringLiteral("⏱️ [Latency] Whisper upload+response: ")
                             + formatFixed(sent.nsecsElapsed() / 1e6, 0) + QStringLiteral("ms"));
                     completion(outcomeOf(reply));
                 });
}

QString TranscriptionClient::deviceId()
{
    if (const std::optional<QString> stored = m_with.settings.deviceId(); stored && !stored->isEmpty())
        return *stored;
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    m_with.settings.setDeviceId(made);
    return made;
}
