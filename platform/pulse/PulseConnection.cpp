#include "platform/pulse/PulseConnection.h"

namespace {

AudioInput::Error serverUnavailable()
{
    return {AudioInput::Error::Code::serverUnavailable,
            QStringLiteral("No microphone is available: the audio server is not running.")};
}

AudioInput::Error noDefaultSource()
{
    return {AudioInput::Error::Code::noDefaultSource,
            QStringLiteral("No microphone is available: the audio server has no input device.")};
}

struct TimeOut
{
    PulseConnection* connection;
    bool expired = false;
};

} // namespace

PulseConnection::PulseConnection()
    : m_loop(pa_threaded_mainloop_new())
{ }

PulseConnection::~PulseConnection()
{
    if (!m_loop)
        return;
    lock();
    m_closing = true;
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    unlock();
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

std::optional<AudioInput::Error> PulseConnection::connect(const QByteArray& server)
{
    if (!m_loop || pa_threaded_mainloop_start(m_loop) < 0)
        return serverUnavailable();
    lock();
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Vumo");
    if (!m_context) {
        unlock();
        return serverUnavailable();
    }
    pa_context_set_state_callback(m_context, &PulseConnection::contextStateChanged, this);
    // No autospawn: a missing server means no microphone, not a server started behind the user's back.
    if (pa_context_connect(m_context, server.isEmpty() ? nullptr : server.constData(), PA_CONTEXT_NOAUTOSPAWN, nullptr)
        < 0) {
        unlock();
        return serverUnavailable();
    }
    const bool settled = waitLocked([this] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)) || m_ready; });
    const bool ready = settled && m_ready;
    unlock();
    if (!ready)
        return serverUnavailable();
    return std::nullopt;
}

void PulseConnection::contextStateChanged(pa_context* context, void* self)
{
    auto* connection = static_cast<PulseConnection*>(self);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY)
        connection->m_ready = true;
    if (!PA_CONTEXT_IS_GOOD(state) && connection->m_ready && !connection->m_closing && connection->onLost)
        connection->onLost();
    connection->signalLocked();
}

bool PulseConnection::waitLocked(const std::function<bool()>& done, int timeoutMs)
{
    TimeOut timeOut{this};
    pa_time_event* timer = pa_context_rttime_new(
        m_context, pa_rtclock_now() + pa_usec_t(timeoutMs) * PA_USEC_PER_MSEC,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data) {
            auto* t = static_cast<TimeOut*>(data);
            t->expired = true;
            t->connection->signalLocked();
        },
        &timeOut);
    while (!done() && !timeOut.expired)
        pa_threaded_mainloop_wait(m_loop);
    if (timer)
        pa_threaded_mainloop_get_api(m_loop)->time_free(timer);
    return done();
}

bool PulseConnection::waitOperationLocked(pa_operation* operation)
{
    if (!operation)
        return false;
    const bool finished = waitLocked([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
    if (!finished)
        pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return finished;
}

std::optional<AudioInput::Error> PulseConnection::findSource(const QByteArray& name, Source* found)
{
    struct Query
    {
        PulseConnection* connection;
        QByteArray name;
        std::optional<Source> source;
        bool isMonitor = false;
    } query{this, name, std::nullopt};

    lock();
    if (query.name.isEmpty()) {
        auto serverInfo = [](pa_context*, const pa_server_info* info, void* data) {
            auto* q = static_cast<Query*>(data);
            if (info && info->default_source_name)
                q->name = info->default_source_name;
            q->connection->signalLocked();
        };
        if (!waitOperationLocked(pa_context_get_server_info(m_context, serverInfo, &query))) {
            unlock();
            return serverUnavailable();
        }
    }
    if (!query.name.isEmpty()) {
        auto sourceInfo = [](pa_context*, const pa_source_info* info, int eol, void* data) {
            auto* q = static_cast<Query*>(data);
            if (eol == 0 && info) {
                q->source = Source{info->name, info->sample_spec, info->channel_map};
                q->isMonitor = info->monitor_of_sink != PA_INVALID_INDEX;
            }
            q->connection->signalLocked();
        };
        waitOperationLocked(pa_context_get_source_info_by_name(m_context, query.name.constData(), sourceInfo, &query));
    }
    unlock();
    if (!query.source || query.isMonitor || query.source->spec.channels == 0)
        return noDefaultSource();
    *found = *query.source;
    return std::nullopt;
}
