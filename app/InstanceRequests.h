#pragma once

#include "app/InstanceChannel.h"

#include <optional>

class AuthManager;
class BrowserWebAuthSession;

// The start of the program as far as its one running instance goes.

// Before the QApplication exists: when another instance runs, hands it this start's request and
// returns the exit code this process ends with. nullopt: this process goes on as the instance, or,
// when the channel cannot be set up (logged), as a program without one.
std::optional<int> handOverToRunningInstance(InstanceChannel& channel, const InstanceChannel::Request& request);

// Once the QApplication exists: the running instance accepts the requests of later starts, and acts
// on a URL it was started with itself (no sign-in waits for one then, so it is turned away, logged).
void serveInstanceRequests(InstanceChannel& channel, const InstanceChannel::Request& ownRequest,
                           BrowserWebAuthSession& webAuth, AuthManager& auth);

// A "vumo:" URL goes to the sign-in page that waits for it, else to the sign-in, which turns it away
// and says why; a plain start is logged (the main window comes to the front here once it exists).
void handleInstanceRequest(const InstanceChannel::Request& request, BrowserWebAuthSession& webAuth, AuthManager& auth);
