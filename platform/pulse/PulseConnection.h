#pragma once

#include "platform/AudioInput.h"

#include <QByteArray>

#include <pulse/pulseaudio.h>

#include <functional>
#include <optional>

// Which server and source the pulse backends use; empty means libpulse's default server
// (PULSE_SERVER, the session's socket) and that server's default source.
struct PulseOptions
{
    QByteArray server;
    QByteArray source;
};

// One connection to the audio server, served by libpulse's threaded main loop (the capture thread).
// Internal to the pulse backends. Methods taking `Locked` expect the caller to hold the loop's lock.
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

    void lock() { pa_threaded_mainloop_lock(m_loop); }
    void unlock() { pa_threaded_mainloop_unlock(m_loop); }
    // Waits (lock held) until `done` or the time-out; false on time-out.
    bool waitLocked(const std::function<bool()>& done, int timeoutMs = 1000);
    void signalLocked() { pa_threaded_mainloop_signal(m_loop, 0); }
    pa_context* context() const { return m_context; }

    // Called on the loop thread when a ready connection fails (the server went away).
    std::function<void()> onLost;

private:
    static void contextStateChanged(pa_context* context, void* self);
    bool waitOperationLocked(pa_operation* operation);

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    bool m_ready = false;
    bool m_closing = false;
};
