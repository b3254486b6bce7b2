#include "platform/qt/BrowserWebAuthSession.h"

#include <QDesktopServices>

BrowserWebAuthSession::BrowserWebAuthSession(Opener open, std::chrono::milliseconds callbackWait)
    : m_open(open ? std::move(open) : Opener([](const QUrl& url) { return QDesktopServices::openUrl(url); }))
{
    m_wait.setSingleShot(true);
    m_wait.setInterval(callbackWait);
    QObject::connect(&m_wait, &QTimer::timeout, [this] { giveUp(); });
}

bool BrowserWebAuthSession::start(const QUrl& url, const QString& callbackScheme, Completion completion)
{
    // The attempt it replaces ends unseen; its page may still be open in the browser, and a callback
    // from it now reaches the new attempt, whose own checks turn it down.
    m_completion = {};
    m_wait.stop();
    if (!m_open(url))
        return false;
    m_scheme = callbackScheme.toLower();
    m_completion = std::move(completion);
    m_wait.start();
    return true;
}

bool BrowserWebAuthSession::deliverCallback(const QUrl& url)
{
    if (!m_completion || url.scheme().toLower() != m_scheme)
        return false;
    m_wait.stop();
    const Completion done = std::exchange(m_completion, {});
    done(url, std::nullopt);
    return true;
}

void BrowserWebAuthSession::giveUp()
{
    if (!m_completion)
        return;
    const Completion done = std::exchange(m_completion, {});
    done(std::nullopt, Error{Error::Code::cancelled, QStringLiteral("No answer came from the browser.")});
}
