#pragma once

#include "platform/AudioInput.h"

#include <QByteArray>

#include <pulse/pulseaudio.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Which server and source the pulse backends use; empty means libpulse's default server
// (PULSE_SERVER, the session's socket) and that server's default source.
struct PulseOptions
{
    QByteArray server;
    QByteArray source;
};

// One connection to the audio server, served by a libpulse main loop on a thread of its own (the
// capture thread). Internal to the pulse backends. Methods taking `Locked` expect the caller to hold
// the loop's lock; the loop thread holds it while it dispatches, so every callback runs with it held.
class PulseConnection
{
public:
    struct Source
    {
        QByteArray name;
        pa_sample_spec spec{};
        pa_channel_map channelMap{};
    };

    PulseConnection();
    ~PulseConnection(); // disconnects and stops the loop thread; call without holding the lock
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    std::optional<AudioInput::Error> connect(const QByteArray& server);
    // The named source, or the default one for an empty name. A monitor of an output is no microphone.
    std::optional<AudioInput::Error> findSource(const QByteArray& name, Source* found);

    // From any thread but the loop's own (whose callbacks hold the lock already).
    void lock();
    void unlock() { m_mutex.unlock(); }
    // Waits (lock held) until `done` or the time-out; false on time-out.
    bool waitLocked(const std::function<bool()>& done, int timeoutMs = 1000);
    void signalLocked() { m_signal.notify_all(); }
    pa_context* context() const { return m_context; }

    // While paced, the loop wakes for the server at most once per `intervalMs` and then handles all
    // that came meanwhile: a stream the server feeds in pieces of a few milliseconds costs one wake-up
    // per interval, not one per piece. A lock() from another thread still gets the loop at once.
    // 0 ends the pacing. Lock held.
    void setPacingLocked(int intervalMs) { m_pacingMs = intervalMs; }
    // Waits (lock held) until the loop has handled everything the server had sent, e.g. a paced
    // stream's last pieces before it stops; false on time-out.
    bool drainLocked(int timeoutMs = 200);

    // Called on the loop thread when a ready connection fails (the server went away).
    std::function<void()> onLost;

private:
    static void contextStateChanged(pa_context* context, void* self);
    static int pollUnlocked(pollfd* fds, unsigned long count, int timeoutMs, void* self);
    bool waitOperationLocked(pa_operation* operation);
    void run();

    pa_mainloop* m_loop = nullptr;
    std::thread m_thread;
    std::recursive_mutex m_mutex; // the loop's lock
    std::condition_variable_any m_signal;
    int m_pacingMs = 0; // lock held
    std::chrono::steady_clock::time_point m_lastWake; // loop thread only
    std::mutex m_wakeMutex; // guards m_wakeWanted; ends a paced rest early
    std::condition_variable m_wake;
    bool m_wakeWanted = false;
    quint64 m_idleTurns = 0; // lock held: turns of the loop that found nothing more to handle
    pa_context* m_context = nullptr;
    bool m_ready = false;
    bool m_closing = false;
};
