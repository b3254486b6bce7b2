#include "platform/pulse/PulseSystemSound.h"

#include "platform/WaveFormat.h"
#include "platform/pulse/PulseConnection.h"

#include <QFile>

#include <algorithm>
#include <chrono>

struct PulseSystemSound::Sound
{
    pa_sample_spec spec{};
    QByteArray pcm; // interleaved frames in the sample format above
};

namespace {

pa_sample_format_t sampleFormat(WaveFormat::Encoding encoding)
{
    switch (encoding) {
    case WaveFormat::Encoding::unsigned8: return PA_SAMPLE_U8;
    case WaveFormat::Encoding::signed16: return PA_SAMPLE_S16LE;
    case WaveFormat::Encoding::signed24: return PA_SAMPLE_S24LE;
    case WaveFormat::Encoding::signed32: return PA_SAMPLE_S32LE;
    case WaveFormat::Encoding::float32: return PA_SAMPLE_FLOAT32LE;
    }
    return PA_SAMPLE_INVALID;
}

// The server takes every encoding a sound file holds as it is, so nothing is converted here.
std::optional<pa_sample_spec> playableSpec(const WaveFormat::Audio& audio)
{
    const pa_sample_spec spec{sampleFormat(audio.encoding), uint32_t(audio.sampleRate), uint8_t(audio.channels)};
    const qsizetype frames = audio.frames.size() / qsizetype(pa_frame_size(&spec));
    if (audio.channels > int(PA_CHANNELS_MAX) || frames == 0 || frames >= 10 * 48000)
        return std::nullopt;
    return spec;
}

} // namespace

PulseSystemSound::PulseSystemSound(QString directory, QByteArray server)
    : m_directory(std::move(directory))
    , m_server(std::move(server))
    , m_worker([this] { run(); })
{ }

PulseSystemSound::~PulseSystemSound()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_changed.notify_all();
    m_worker.join();
    m_connection.reset();
}

void PulseSystemSound::play(const QString& name)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(name);
        while (int(m_queue.size()) > maxQueued)
            m_queue.pop_front();
    }
    m_changed.notify_all();
}

int PulseSystemSound::playedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_played;
}

bool PulseSystemSound::waitUntilIdle(int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [this] { return m_queue.empty() && !m_busy; });
}

void PulseSystemSound::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping)
            return;
        const QString name = m_queue.front();
        m_queue.pop_front();
        m_busy = true;
        lock.unlock();
        const Sound* sound = load(name);
        const bool played = sound && playOnServer(*sound);
        lock.lock();
        if (m_queue.empty() && m_connection) {
            // Sounds come seconds apart: holding the connection, its loop thread and its memory pools
            // between them costs more than a new connection (a few ms on the worker) for the next one.
            lock.unlock();
            m_connection.reset();
            lock.lock();
        }
        m_busy = false;
        if (played)
            ++m_played;
        m_changed.notify_all();
    }
}

const PulseSystemSound::Sound* PulseSystemSound::load(const QString& name)
{
    if (auto known = m_sounds.find(name); known != m_sounds.end())
        return known->get();
    std::shared_ptr<Sound> sound;
    // A name is a file name, never a path: "../x" finds nothing.
    if (!name.isEmpty() && !name.contains(u'/') && !name.startsWith(u'.')) {
        QFile file(m_directory + QStringLiteral("/") + name + QStringLiteral(".wav"));
        if (file.open(QIODevice::ReadOnly)) {
            const std::optional<WaveFormat::Audio> audio = WaveFormat::read(file.readAll());
            if (const std::optional<pa_sample_spec> spec = audio ? playableSpec(*audio) : std::nullopt)
                sound = std::make_shared<Sound>(Sound{*spec, audio->frames});
        }
    }
    m_sounds.insert(name, sound);
    return sound.get();
}

bool PulseSystemSound::playOnServer(const Sound& sound)
{
    if (m_connection) {
        m_connection->lock();
        const bool ready = pa_context_get_state(m_connection->context()) == PA_CONTEXT_READY;
        m_connection->unlock();
        if (!ready)
            m_connection.reset(); // the server went away; try a new connection
    }
    if (!m_connection) {
        auto connection = std::make_unique<PulseConnection>();
        if (connection->connect(m_server))
            return false;
        m_connection = std::move(connection);
    }

    PulseConnection& c = *m_connection;
    c.lock();
    pa_stream* stream = pa_stream_new(c.context(), "Vumo sound", &sound.spec, nullptr);
    if (!stream) {
        c.unlock();
        return false;
    }
    auto signal = [](pa_stream*, void* connection) { static_cast<PulseConnection*>(connection)->signalLocked(); };
    auto writable
        = [](pa_stream*, size_t, void* connection) { static_cast<PulseConnection*>(connection)->signalLocked(); };
    pa_stream_set_state_callback(stream, signal, &c);
    pa_stream_set_write_callback(stream, writable, &c);
    bool played = false;
    if (pa_stream_connect_playback(stream, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) == 0
        && c.waitLocked([stream] { return pa_stream_get_state(stream) != PA_STREAM_CREATING; })
        && pa_stream_get_state(stream) == PA_STREAM_READY) {
        qsizetype offset = 0;
        bool failed = false;
        while (offset < sound.pcm.size() && !failed) {
            if (!c.waitLocked([stream] {
                    return pa_stream_get_state(stream) != PA_STREAM_READY || pa_stream_writable_size(stream) > 0;
                })
                || pa_stream_get_state(stream) != PA_STREAM_READY) {
                failed = true;
                break;
            }
            std::size_t frameBytes = pa_frame_size(&sound.spec);
            std::size_t n = std::min<std::size_t>(pa_stream_writable_size(stream), size_t(sound.pcm.size() - offset));
            n -= n % frameBytes;
            if (n == 0)
                n = std::min<std::size_t>(frameBytes, size_t(sound.pcm.size() - offset));
            if (pa_stream_write(stream, sound.pcm.constData() + offset, n, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                failed = true;
            offset += qsizetype(n);
        }
        if (!failed) {
            const int soundMs = int(sound.pcm.size() * 1000 / qsizetype(pa_bytes_per_second(&sound.spec)));
            pa_operation* drain = pa_stream_drain(
                stream,
                [](pa_stream*, int, void* connection) { static_cast<PulseConnection*>(connection)->signalLocked(); },
                &c);
            if (drain) {
                played = c.waitLocked([drain] { return pa_operation_get_state(drain) != PA_OPERATION_RUNNING; },
                                      soundMs + 1000);
                if (!played)
                    pa_operation_cancel(drain);
                pa_operation_unref(drain);
            }
        }
    }
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    c.unlock();
    return played;
}
