#pragma once

#include "platform/MicrophoneAccess.h"
#include "platform/pulse/PulseConnection.h"

#include <pulse/pulseaudio.h>

#include <QList>

#include <functional>
#include <optional>

// Authorized while the audio server has a default source (or the named one) that is an input.
// One connection follows the server's sources by subscription on libpulse's loop thread, so status()
// answers from what it last heard and never waits for the server. When there is no connection (none
// yet, or the server went away) status() starts one and says notDetermined until the server has
// answered; requestAccess() waits for that answer. A server that does not answer within a second
// counts as no microphone. Any thread.
class PulseMicrophoneAccess final : public MicrophoneAccess
{
public:
    static constexpr int answerTimeoutMs = 1000;

    explicit PulseMicrophoneAccess(PulseOptions options = {});
    ~PulseMicrophoneAccess() override; // answers a waiting request with false
    PulseMicrophoneAccess(const PulseMicrophoneAccess&) = delete;
    PulseMicrophoneAccess& operator=(const PulseMicrophoneAccess&) = delete;

    Status status() override;
    // Answers on the calling thread when the status is known, else on libpulse's loop thread.
    void requestAccess(std::function<void(bool granted)> answer) override;

private:
    // All below with the loop's lock held (callbacks run with it held).
    void connectLocked();
    void dropConnectionLocked();
    void queryLocked();
    void querySourceLocked(const char* name);
    void awaitAnswerLocked(pa_operation* asking);
    void stopAnswerTimerLocked();
    void settleLocked(bool authorized);
    static void contextStateChanged(pa_context* context, void* self);
    static void sourcesChanged(pa_context* context, pa_subscription_event_type_t event, uint32_t index, void* self);
    static void serverInfoArrived(pa_context* context, const pa_server_info* info, void* self);
    static void sourceInfoArrived(pa_context* context, const pa_source_info* info, int eol, void* self);
    static void answerTimedOut(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv, void* self);

    PulseOptions m_options;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr; // null: no connection
    pa_time_event* m_answerTimer = nullptr; // runs from connecting until the first answer
    std::optional<Status> m_known; // the server's last answer on this connection
    bool m_sourceUsable = false; // while one source query's callbacks run
    QList<std::function<void(bool)>> m_waiting;
};
