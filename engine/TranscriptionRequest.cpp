#include "engine/TranscriptionRequest.h"

#include "engine/UpperCaseUuid.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace TranscriptionRequest {

namespace {

const QByteArray lineEnd = QByteArrayLiteral("\r\n");

void appendField(QByteArray& body, const QByteArray& boundary, const char* name, const QByteArray& value)
{
    body += "--" + boundary + lineEnd;
    body += "Content-Disposition: form-data; name=\"" + QByteArray(name) + "\"" + lineEnd + lineEnd;
    body += value + lineEnd;
}

} // namespace

QByteArray newBoundary()
{
    return "Boundary-" + newUpperCaseUuid().toLatin1();
}

QString extensionOf(const QString& fileName)
{
    return QFileInfo(fileName).suffix().toLower();
}

QByteArray mimeType(const QString& extension)
{
    return extension == QLatin1String("wav") ? QByteArrayLiteral("audio/wav") : QByteArrayLiteral("audio/m4a");
}

QByteArray languageListJson(const TranscriptionOptions& options)
{
    // Serialising an array of strings cannot fail here, so the single-language fallback is never needed.
    return QJsonDocument(QJsonArray::fromStringList(options.languageCodes())).toJson(QJsonDocument::Compact);
}

QByteArray multipartBody(const QByteArray& boundary, const QString& extension, const QByteArray& audio,
                         const TranscriptionOptions& options)
{
    QByteArray body;
    body.reserve(audio.size() + 1024);
    body += "--" + boundary + lineEnd;
    body += "Content-Disposition: form-data; name=\"audio\"; filename=\"recording." + extension.toUtf8() + "\""
        + lineEnd;
    body += "Content-Type: " + mimeType(extension) + lineEnd + lineEnd;
    body += audio + lineEnd;
    if (options.prompt && !options.prompt->isEmpty())
        appendField(body, boundary, "prompt", options.prompt->toUtf8());
    appendField(body, boundary, "language", options.language.toUtf8());
    appendField(body, boundary, "languages", languageListJson(options));
    appendField(body, boundary, "source", QByteArrayLiteral("mac"));
    body += "--" + boundary + "--" + lineEnd;
    return body;
}

} // namespace TranscriptionRequest
