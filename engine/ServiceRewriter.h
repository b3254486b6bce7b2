#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class Settings;

// The two optional service steps of the text pipeline: normalising Norwegian text to standard Bokmål
// and rewriting it in a processing mode. Neither can fail a dictation: every failure continues with
// the text that was sent.
class ServiceRewriter
{
public:
    using Continuation = std::function<void(const QString&)>;

    struct Collaborators
    {
        Settings& settings;
        // Made at the first request (not at start); replies arrive on its thread, which must be the caller's.
        std::function<QNetworkAccessManager&()> network;
        std::function<std::optional<QString>()> loadToken; // the session token, read per request
        QString baseURL;
        std::chrono::milliseconds normalizeTimeout = std::chrono::seconds(3);
        std::chrono::milliseconds processTimeout = std::chrono::seconds(15);
    };

    explicit ServiceRewriter(Collaborators with);

    // Calls `next` exactly once: at once with the text when the primary language is not Bokmål or the
    // URL is invalid, else when the reply ends, with the normalised text or the text as sent.
    void normalizeBokmal(const QString& text, const QString& primaryLanguage, Continuation next) const;
    // Calls `next` exactly once: at once when the URL is invalid, else when the reply ends, with the
    // rewritten text or the text as sent.
    void processWithMode(const QString& text, const QString& systemPrompt, Continuation next) const;

private:
    struct Call;
    void send(const Call& call, const QString& text, Continuation next) const;

    Collaborators m_with;
};
