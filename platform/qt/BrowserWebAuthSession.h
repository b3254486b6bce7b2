#pragma once

#include "platform/WebAuthSession.h"

#include <QObject>
#include <QTimer>

#include <chrono>

// The sign-in page in the user's browser, opened with `xdg-open`. The browser ends on a URL of our scheme,
// which the desktop hands to our scheme handler, a second start of this program; that start forwards it
// to the running one, which passes it to deliverCallback(). An opener that exits with a failure (the
// browser would not start) ends the attempt as notShown. A browser reports no "cancelled": an attempt
// that got no callback within `callbackWait` ends as cancelled. Main thread.
class BrowserWebAuthSession final : public WebAuthSession
{
public:
    // Says, at most once and on a later turn of the main thread, why a page that was being opened
    // turned out not to open.
    using OpenFailed = std::function<void(const QString& why)>;
    // Starts showing a URL without waiting for it; false when nothing could be started for it.
    using Opener = std::function<bool(const QUrl& url, const OpenFailed& failed)>;
    static constexpr std::chrono::minutes defaultCallbackWait{10};
    static constexpr const char* defaultOpener = "xdg-open";

    // By default `xdg-open` as found on PATH at each start, run without waiting for it.
    explicit BrowserWebAuthSession(Opener open = {}, std::chrono::milliseconds callbackWait = defaultCallbackWait);
    // An opener still running (it may wait for the browser) is stopped; the browser is not.
    ~BrowserWebAuthSession() override;
    BrowserWebAuthSession(const BrowserWebAuthSession&) = delete;
    BrowserWebAuthSession& operator=(const BrowserWebAuthSession&) = delete;

    bool start(const QUrl& url, const QString& callbackScheme, Completion completion) override;

    // A URL handed to this program. Ends the waiting attempt with it when it has the attempt's scheme;
    // false (and nothing happens) when no attempt waits for such a URL.
    bool deliverCallback(const QUrl& url);

    bool isWaiting() const { return bool(m_completion); }

private:
    bool openWithXdgOpen(const QUrl& url, const OpenFailed& failed);
    void end(const Error& error);

    Opener m_open;
    QTimer m_wait;
    QString m_scheme;
    Completion m_completion;
    quint64 m_attempt = 0;
    QObject m_openers; // the running `xdg-open` processes
};
