#include "platform/pulse/PulseConnection.h"

#include <algorithm>

#include <poll.h>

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
    : m_loop(pa_mainloop_new())
{
    if (m_loop)
        pa_mainloop_set_poll_func(m_loop, &PulseConnection::pollUnlocked, this);
}

PulseConnection::~PulseConnection()
{
    if (!m_loop)
        return;
    if (m_thread.joinable()) {
        lock();
        m_closing = true;
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
            m_context = nullptr;
        }
        pa_mainloop_quit(m_loop, 0);
        unlock();
        m_thread.join();
    }
    pa_mainloop_free(m_loop);
}

void PulseConnection::run()
{
    std::lock_guard held(m_mutex);
    int result = 0;
    pa_mainloop_run(m_loop, &result);
}

void PulseConnection::lock()
{
    {
        std::lock_guard guard(m_wakeMutex);
        m_wakeWanted = true;
    }
    m_wake.notify_all();
    m_mutex.lock();
}

int PulseConnection::pollUnlocked(pollfd* fds, unsigned long count, int timeoutMs, void* self)
{
    // Called by the loop with its lock held; the lock is let go only while the loop waits.
    auto* connection = static_cast<PulseConnection*>(self);
    int ready = ::poll(fds, count, 0);
    if (ready != 0 || timeoutMs == 0)
        return ready;
    ++connection->m_idleTurns;
    connection->signalLocked();
    const int pacingMs = connection->m_pacingMs;
    connection->m_mutex.unlock();

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto deadline = timeoutMs < 0 ? Clock::time_point::max() : start + std::chrono::milliseconds(timeoutMs);
    if (pacingMs > 0) {
        // Whatever the server sends meanwhile waits in the socket and is handled in one go.
        std::unique_lock guard(connection->m_wakeMutex);
        const auto restUntil = std::min(deadline, connection->m_lastWake + std::chrono::milliseconds(pacingMs));
        connection->m_wake.wait_until(guard, restUntil, [connection] { return connection->m_wakeWanted; });
        connection->m_wakeWanted = false;
    }
    int remainingMs = -1;
    if (timeoutMs >= 0)
        remainingMs = int(std::max<qint64>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
    ready = ::poll(fds, count, remainingMs);
    connection->m_lastWake = Clock::now();
    connection->m_mutex.lock();
    return ready;
}

bool PulseConnection::drainLocked(int timeoutMs)
{
    // The loop comes round at once (not at the next piece of audio) and counts a turn only once it
    // finds nothing more waiting; a paced rest already ended with our lock().
    const quint64 turns = m_idleTurns;
    pa_mainloop_wakeup(m_loop);
    return waitLocked([this, turns] { return m_idleTurns > turns; }, timeoutMs);
}

std::optional<AudioInput::Error> PulseConnection::connect(const QByteArray& server)
{
    if (!m_loop || m_thread.joinable())
        return serverUnavailable();
    m_thread = std::thread([this] { run(); });
    lock();
    m_context = pa_context_new(pa_mainloop_get_api(m_loop), "Vumo");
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
        m_signal.wait(m_mutex);
    if (timer)
        pa_mainloop_get_api(m_loop)->time_free(timer);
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
