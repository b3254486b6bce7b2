#include "platform/qt/BrowserWebAuthSession.h"

#include <QProcess>
#include <QStandardPaths>

BrowserWebAuthSession::BrowserWebAuthSession(Opener open, std::chrono::milliseconds callbackWait)
    : m_open(open ? std::move(open)
                  : Opener([this](const QUrl& url, const OpenFailed& failed) { return openWithXdgOpen(url, failed); }))
{
    m_wait.setSingleShot(true);
    m_wait.setInterval(callbackWait);
    QObject::connect(&m_wait, &QTimer::timeout,
                     [this] { end(Error{Error::Code::cancelled, QStringLiteral("No answer came from the browser.")}); });
}

BrowserWebAuthSession::~BrowserWebAuthSession()
{
    // Their end, as they are stopped, is no one's news.
    for (QProcess* opener : m_openers.findChildren<QProcess*>())
        QObject::disconnect(opener, nullptr, nullptr, nullptr);
}

bool BrowserWebAuthSession::start(const QUrl& url, const QString& callbackScheme, Completion completion)
{
    // The attempt it replaces ends unseen; its page may still be open in the browser, and a callback
    // from it now reaches the new attempt, whose own checks turn it down.
    m_completion = {};
    m_wait.stop();
    const quint64 attempt = ++m_attempt;
    const OpenFailed failed = [this, attempt](const QString& why) {
        if (attempt == m_attempt)
            end(Error{Error::Code::notShown, why});
    };
    if (!m_open(url, failed))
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

void BrowserWebAuthSession::end(const Error& error)
{
    if (!m_completion)
        return;
    m_wait.stop();
    const Completion done = std::exchange(m_completion, {});
    done(std::nullopt, error);
}

// xdg-open hands the address to the desktop's opener or the registered browser, and exits with a failure
// when that does not start. It may also wait for the browser to end, so the interface never waits for it.
bool BrowserWebAuthSession::openWithXdgOpen(const QUrl& url, const OpenFailed& failed)
{
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(defaultOpener));
    if (program.isEmpty())
        return false;
    auto* opener = new QProcess(&m_openers);
    opener->setProcessChannelMode(QProcess::ForwardedChannels); // the browser's chatter goes where ours does
    opener->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, failed](int exitCode, QProcess::ExitStatus status) {
                         if (status == QProcess::CrashExit)
                             failed(QStringLiteral("xdg-open ended by a signal"));
                         else if (exitCode != 0)
                             failed(QStringLiteral("xdg-open exited with code ") + QString::number(exitCode));
                         opener->deleteLater();
                     });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        failed(QStringLiteral("xdg-open could not be started: ") + opener->errorString());
        opener->deleteLater();
    });
    opener->start(program, {url.toString(QUrl::FullyEncoded)});
    return true;
}
