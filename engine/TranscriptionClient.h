#pragma once

#include "engine/Result.h"
#include "engine/TranscriptionOptions.h"
#include "engine/TranscriptionResult.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QObject;
class Settings;

// Uploads one recording to the service's "/api/transcribe" and turns the reply into the recognised
// text, or into an error whose description is shown to the user. Nothing is retried or cached, and the
// recording file is left where it is.
class TranscriptionClient
{
public:
    struct TranscriptionError
    {
        enum class Code { networkError, serverError, fileNotFound, fileTooSmall, invalidResponse, timeout };

        static TranscriptionError networkError(const QString& message);
        static TranscriptionError serverError(int statusCode, const std::optional<QString>& message);
        static TranscriptionError noServiceAddress(); // a build and a desktop that name no service
        static TranscriptionError fileNotFound();
        static TranscriptionError fileTooSmall();
        static TranscriptionError invalidResponse();
        static TranscriptionError timeout();

        Code code;
        QString description; // shown to the user as it is
        int statusCode = 0; // serverError
        std::optional<QString> message; // networkError: the transport's text; serverError: the service's
    };

    using Outcome = Result<TranscriptionResult, TranscriptionError>;
    using Completion = std::function<void(const Outcome&)>;
    using TokenUse = std::function<void(const std::optional<QString>& token)>;

    struct Collaborators
    {
        Settings& settings;
        // The program's network access manager, asked for at the first upload (the program at rest sends
        // nothing); replies are handled on its thread, which must be this one.
        std::function<QNetworkAccessManager&()> network;
        // Hands the session token (nullopt: none) to `use` once it is known, at once when it is; drops
        // `use` when `context` is gone first.
        std::function<void(QObject* context, TokenUse use)> whenTokenKnown;
        QString baseURL; // scheme and host, no trailing slash
        std::chrono::milliseconds timeout = std::chrono::seconds(35); // the whole exchange
        // How long an upload waits for a token not known yet (the keyring may hang); then it goes without.
        std::chrono::milliseconds tokenWait = std::chrono::seconds(5);
    };

    static TranscriptionClient& shared();
    explicit TranscriptionClient(Collaborators with);
    virtual ~TranscriptionClient();
    TranscriptionClient(const TranscriptionClient&) = delete;
    TranscriptionClient& operator=(const TranscriptionClient&) = delete;

    // Main thread (the thread that made the client). `completion` runs exactly once: before this returns
    // for a missing, unreadable or too small file and for an unusable base URL; otherwise later, on this
    // thread, when the reply has arrived. The upload starts once the token is known, or tokenWait later. A
    // request still running when the client is destroyed is dropped without a completion.
    virtual void transcribe(const QUrl& fileURL, const TranscriptionOptions& options, Completion completion);

private:
    struct Upload;
    void sendWhenTokenKnown(Upload upload);
    void send(Upload upload, const std::optional<QString>& token);
    QString deviceId();

    Collaborators m_with;
    QObject m_uploads; // what waits for a token and the requests running: they go with the client
};
