#pragma once

#include <QString>

#include <optional>

// The service's answer to one transcription request.
struct TranscriptionResult
{
    QString text; // may be empty
    std::optional<QString> detectedLanguage;
};
