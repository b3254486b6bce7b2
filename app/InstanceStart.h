#pragma once

#include "app/InstanceChannel.h"

#include <functional>
#include <optional>

class AuthManager;
class BrowserWebAuthSession;

// The start of the program as far as its one running instance goes: built from the start's
// arguments, before the QApplication exists. Main thread.
class InstanceStart
{
public:
    InstanceStart(int argc, char** argv, QString folder = InstanceChannel::defaultFolder());

    const InstanceChannel::Request& request() const { return m_request; }

    // nullopt: this process goes on as the instance. Otherwise the exit code this start ends with: 0 once
    // the running instance has taken this start's request; 1 (logged) when it was not delivered, or when
    // the channel cannot be set up, since another instance might then run unseen.
    std::optional<int> handOverToRunningInstance();

    // Once the QApplication exists: the running instance accepts the requests of later starts, and
    // acts on a URL it was started with itself (no sign-in waits for one then, so it is turned away).
    // `reopen` brings the main window to the front for a plain later start.
    void serve(BrowserWebAuthSession& webAuth, AuthManager& auth, std::function<void()> reopen = {});

    // A "vumo:" URL goes to the sign-in page that waits for it, else to the sign-in, which turns it away
    // and says why; a plain start is logged and calls `reopen`, when given.
    static void handle(const InstanceChannel::Request& request, BrowserWebAuthSession& webAuth, AuthManager& auth,
                       const std::function<void()>& reopen = {});

private:
    InstanceChannel::Request m_request;
    InstanceChannel m_channel;
};
