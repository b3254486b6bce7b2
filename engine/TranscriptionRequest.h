#pragma once

#include "engine/TranscriptionOptions.h"

#include <QByteArray>
#include <QString>

// The multipart form that carries one recording to "/api/transcribe".
namespace TranscriptionRequest {

// "Boundary-" and a new random UUID in upper case.
QByteArray newBoundary();

// The file name's extension in lower case ("" when it has none).
QString extensionOf(const QString& fileName);
// "audio/wav" for "wav", "audio/m4a" for anything else.
QByteArray mimeType(const QString& extension);

// The language codes as a compact JSON array of strings, e.g. ["no","sv","da","fi","en"].
QByteArray languageListJson(const TranscriptionOptions& options);

// Parts "audio" (sent as "recording." + extension), "prompt" (only when there is a non-empty prompt),
// "language", "languages" and "source", each line ended by CR LF.
QByteArray multipartBody(const QByteArray& boundary, const QString& extension, const QByteArray& audio,
                         const TranscriptionOptions& options);

} // namespace TranscriptionRequest
