#include "platform/pulse/PulseMicrophoneAccess.h"

PulseMicrophoneAccess::PulseMicrophoneAccess(PulseOptions options)
    : m_options(std::move(options))
    , m_loop(pa_threaded_mainloop_new())
{
    if (!m_loop)
        return;
    if (pa_threaded_mainloop_start(m_loop) < 0) {
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
        return;
    }
    // Ask at once, so that the first dictation finds the answer waiting.
    pa_threaded_mainloop_lock(m_loop);
    connectLocked();
    pa_threaded_mainloop_unlock(m_loop);
}

PulseMicrophoneAccess::~PulseMicrophoneAccess()
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    dropConnectionLocked();
    settleLocked(false);
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

MicrophoneAccess::Status PulseMicrophoneAccess::status()
{
    if (!m_loop)
        return Status::denied;
    pa_threaded_mainloop_lock(m_loop);
    if (!m_context)
        connectLocked();
    const Status current = m_known.value_or(Status::notDetermined);
    pa_threaded_mainloop_unlock(m_loop);
    return current;
}

void PulseMicrophoneAccess::requestAccess(std::function<void(bool granted)> answer)
{
    if (!answer)
        return;
    if (!m_loop) {
        answer(false);
        return;
    }
    pa_threaded_mainloop_lock(m_loop);
    if (!m_context)
        connectLocked();
    if (!m_known) {
        m_waiting.append(std::move(answer));
        pa_threaded_mainloop_unlock(m_loop);
        return;
    }
    const bool granted = *m_known == Status::authorized;
    pa_threaded_mainloop_unlock(m_loop);
    answer(granted);
}

void PulseMicrophoneAccess::connectLocked()
{
    m_known.reset();
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    m_context = pa_context_new(api, "Vumo");
    if (!m_context) {
        settleLocked(false);
        return;
    }
    pa_context_set_state_callback(m_context, &PulseMicrophoneAccess::contextStateChanged, this);
    // No autospawn: a missing server means no microphone, not a server started behind the user's back.
    const char* server = m_options.server.isEmpty() ? nullptr : m_options.server.constData();
    if (pa_context_connect(m_context, server, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        dropConnectionLocked();
        settleLocked(false);
        return;
    }
    m_answerTimer = pa_context_rttime_new(m_context, pa_rtclock_now() + pa_usec_t(answerTimeoutMs) * PA_USEC_PER_MSEC,
                                          &PulseMicrophoneAccess::answerTimedOut, this);
}

void PulseMicrophoneAccess::dropConnectionLocked()
{
    stopAnswerTimerLocked();
    if (!m_context)
        return;
    // libpulse holds its own reference while it calls a context's callbacks, so this is safe from them.
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

void PulseMicrophoneAccess::stopAnswerTimerLocked()
{
    if (m_answerTimer) {
        pa_threaded_mainloop_get_api(m_loop)->time_free(m_answerTimer);
        m_answerTimer = nullptr;
    }
}

void PulseMicrophoneAccess::settleLocked(bool authorized)
{
    m_known = authorized ? Status::authorized : Status::denied;
    stopAnswerTimerLocked();
    for (const auto& answer : std::exchange(m_waiting, {}))
        answer(authorized);
}

void PulseMicrophoneAccess::contextStateChanged(pa_context* context, void* self)
{
    auto* access = static_cast<PulseMicrophoneAccess*>(self);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) {
        pa_context_set_subscribe_callback(context, &PulseMicrophoneAccess::sourcesChanged, access);
        const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SOURCE);
        if (pa_operation* subscribing = pa_context_subscribe(context, mask, nullptr, nullptr))
            pa_operation_unref(subscribing);
        access->queryLocked();
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        // Refused, or the server went away: no microphone until a later call connects again.
        access->dropConnectionLocked();
        access->settleLocked(false);
    }
}

void PulseMicrophoneAccess::answerTimedOut(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
{
    auto* access = static_cast<PulseMicrophoneAccess*>(self);
    access->dropConnectionLocked(); // which frees this event too: libpulse allows that from its callback
    access->settleLocked(false);
}

void PulseMicrophoneAccess::sourcesChanged(pa_context*, pa_subscription_event_type_t, uint32_t, void* self)
{
    // A new default source, or a source added, removed or changed: ask again.
    static_cast<PulseMicrophoneAccess*>(self)->queryLocked();
}

void PulseMicrophoneAccess::queryLocked()
{
    if (!m_options.source.isEmpty()) {
        querySourceLocked(m_options.source.constData());
        return;
    }
    awaitAnswerLocked(pa_context_get_server_info(m_context, &PulseMicrophoneAccess::serverInfoArrived, this));
}

void PulseMicrophoneAccess::serverInfoArrived(pa_context*, const pa_server_info* info, void* self)
{
    auto* access = static_cast<PulseMicrophoneAccess*>(self);
    if (!info || !info->default_source_name) {
        access->settleLocked(false);
        return;
    }
    access->querySourceLocked(info->default_source_name);
}

void PulseMicrophoneAccess::querySourceLocked(const char* name)
{
    awaitAnswerLocked(
        pa_context_get_source_info_by_name(m_context, name, &PulseMicrophoneAccess::sourceInfoArrived, this));
}

void PulseMicrophoneAccess::awaitAnswerLocked(pa_operation* asking)
{
    // The answer comes to the operation's callback; a question that could not be asked is no microphone.
    if (!asking) {
        settleLocked(false);
        return;
    }
    pa_operation_unref(asking);
}

void PulseMicrophoneAccess::sourceInfoArrived(pa_context*, const pa_source_info* info, int eol, void* self)
{
    auto* access = static_cast<PulseMicrophoneAccess*>(self);
    // One reply: the source (eol 0), then its end (eol 1), or the end alone with -1 when there is none.
    if (eol == 0 && info) {
        // A monitor of an output is no microphone.
        access->m_sourceUsable = info->monitor_of_sink == PA_INVALID_INDEX && info->sample_spec.channels > 0;
        return;
    }
    const bool usable = eol > 0 && access->m_sourceUsable;
    access->m_sourceUsable = false;
    access->settleLocked(usable);
}
