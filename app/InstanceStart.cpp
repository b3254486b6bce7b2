#include "app/InstanceStart.h"

#include "account/AuthManager.h"
#include "engine/Log.h"
#include "platform/qt/BrowserWebAuthSession.h"

namespace {

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

QString whyNotDelivered(InstanceChannel::Delivery delivery)
{
    switch (delivery) {
    case InstanceChannel::Delivery::tooLong:
        return QStringLiteral("This start's request is longer than the running instance takes (")
            + QString::number(InstanceChannel::maxMessageBytes) + QStringLiteral(" bytes)");
    case InstanceChannel::Delivery::notTaken:
        return QStringLiteral("Another instance runs but did not take this start's request (it may be quitting)");
    case InstanceChannel::Delivery::unreachable:
    case InstanceChannel::Delivery::taken:
        break;
    }
    return QStringLiteral("Another instance runs but does not answer");
}

} // namespace

InstanceStart::InstanceStart(int argc, char** argv, QString folder)
    : m_request(InstanceChannel::requestFromArguments(argumentsOf(argc, argv)))
    , m_channel(std::move(folder))
{ }

std::optional<int> InstanceStart::handOverToRunningInstance()
{
    switch (m_channel.claim()) {
    case InstanceChannel::Role::running:
        return std::nullopt;
    case InstanceChannel::Role::unavailable:
        // Nothing would tell this start that another instance runs on the same settings.
        logLine(QStringLiteral("🎙️ [Vumo Mac] Without the instance channel another instance could be running; "
                               "this start ends"));
        return 1;
    case InstanceChannel::Role::second:
        break;
    }
    const InstanceChannel::Delivery delivery = m_channel.send(m_request);
    if (delivery == InstanceChannel::Delivery::taken)
        return 0;
    // Going on would make a second instance grabbing the same hotkey.
    logLine(QStringLiteral("🎙️ [Vumo Mac] ") + whyNotDelivered(delivery) + QStringLiteral("; this start ends"));
    return 1;
}

void InstanceStart::serve(BrowserWebAuthSession& webAuth, AuthManager& auth, std::function<void()> reopen)
{
    if (m_channel.listen()) {
        QObject::connect(&m_channel, &InstanceChannel::requestReceived, &m_channel,
                         [&webAuth, &auth, reopen = std::move(reopen)](const InstanceChannel::Request& request) {
                             handle(request, webAuth, auth, reopen);
                         });
    }
    if (m_request.kind == InstanceChannel::Request::Kind::openURL)
        handle(m_request, webAuth, auth);
}

void InstanceStart::handle(const InstanceChannel::Request& request, BrowserWebAuthSession& webAuth, AuthManager& auth,
                           const std::function<void()>& reopen)
{
    if (request.kind == InstanceChannel::Request::Kind::activate) {
        logLine(QStringLiteral("🎙️ [Vumo Mac] Another start asked for the main window"));
        if (reopen)
            reopen();
        return;
    }
    if (!webAuth.deliverCallback(request.url))
        auth.handleCallback(request.url);
}
