#include "app/InstanceRequests.h"

#include "account/AuthManager.h"
#include "engine/Log.h"
#include "platform/qt/BrowserWebAuthSession.h"

std::optional<int> handOverToRunningInstance(InstanceChannel& channel, const InstanceChannel::Request& request)
{
    if (channel.claim() != InstanceChannel::Role::second)
        return std::nullopt;
    if (channel.send(request))
        return 0;
    // Going on would make a second instance grabbing the same hotkey.
    logLine(QStringLiteral("🎙️ [Vumo Mac] Another instance runs but does not answer; this start ends"));
    return 1;
}

void serveInstanceRequests(InstanceChannel& channel, const InstanceChannel::Request& ownRequest,
                           BrowserWebAuthSession& webAuth, AuthManager& auth)
{
    if (channel.listen()) {
        QObject::connect(&channel, &InstanceChannel::requestReceived, &channel,
                         [&webAuth, &auth](const InstanceChannel::Request& request) {
                             handleInstanceRequest(request, webAuth, auth);
                         });
    }
    if (ownRequest.kind == InstanceChannel::Request::Kind::openURL)
        handleInstanceRequest(ownRequest, webAuth, auth);
}

void handleInstanceRequest(const InstanceChannel::Request& request, BrowserWebAuthSession& webAuth, AuthManager& auth)
{
    if (request.kind == InstanceChannel::Request::Kind::activate) {
        logLine(QStringLiteral("🎙️ [Vumo Mac] Another start asked for the main window"));
        return;
    }
    if (!webAuth.deliverCallback(request.url))
        auth.handleCallback(request.url);
}
