#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// A sign-in page shown to the user that ends on a URL of the application's own scheme, the way native
// applications sign in through the user's browser (RFC 8252). Main thread only.
class WebAuthSession
{
public:
    struct Error
    {
        enum class Code {
            cancelled, // the user gave up: no callback will come
            notShown, // the page did not open after all (the browser would not start): none will come
            failed, // anything else, with `description` saying what
        };
        Code code;
        QString description; // user-readable; never holds a callback URL or any part of it
    };
    // Called once per attempt: with the callback URL, or with an error. On the main thread, never
    // before start() returned.
    using Completion = std::function<void(const std::optional<QUrl>& callbackURL, const std::optional<Error>& error)>;

    virtual ~WebAuthSession() = default;

    // Shows `url` and waits for a URL of `callbackScheme`. Starting replaces the attempt still waiting,
    // whose completion is then never called. False when the page could not be shown; `completion` is
    // then never called either.
    virtual bool start(const QUrl& url, const QString& callbackScheme, Completion completion) = 0;
};
