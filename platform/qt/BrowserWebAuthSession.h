#pragma once

#include "platform/WebAuthSession.h"

#include <QTimer>

#include <chrono>

// The sign-in page in the user's browser (QDesktopServices: xdg-open, $BROWSER). The browser ends on a
// URL of our scheme, which the desktop hands to our scheme handler, a second start of this program;
// that start forwards it to the running one, which passes it to deliverCallback(). A browser reports
// no "cancelled": an attempt that got no callback within `callbackWait` ends as cancelled. Main thread.
class BrowserWebAuthSession final : public WebAuthSession
{
public:
    using Opener = std::function<bool(const QUrl&)>;
    static constexpr std::chrono::minutes defaultCallbackWait{10};

    // `open` shows a URL; false when nothing could be started for it. By default QDesktopServices,
    // which needs a QGuiApplication.
    explicit BrowserWebAuthSession(Opener open = {}, std::chrono::milliseconds callbackWait = defaultCallbackWait);

    bool start(const QUrl& url, const QString& callbackScheme, Completion completion) override;

    // A URL handed to this program. Ends the waiting attempt with it when it has the attempt's scheme;
    // false (and nothing happens) when no attempt waits for such a URL.
    bool deliverCallback(const QUrl& url);

    bool isWaiting() const { return bool(m_completion); }

private:
    void giveUp();

    Opener m_open;
    QTimer m_wait;
    QString m_scheme;
    Completion m_completion;
};
