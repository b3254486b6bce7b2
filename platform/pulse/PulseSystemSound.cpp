#include "platform/pulse/PulseSystemSound.h"

#include "platform/pulse/PulseConnection.h"

#include <QFile>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstring>

struct PulseSystemSound::Sound
{
    pa_sample_spec spec{};
    QByteArray pcm; // interleaved signed 16-bit little-endian frames
};

namespace {

// libsndfile reading from bytes in memory, so sounds built into the program decode like files.
struct MemoryFile
{
    const QByteArray* bytes;
    sf_count_t offset = 0;
};

sf_count_t memoryLength(void* user)
{
    return static_cast<MemoryFile*>(user)->bytes->size();
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t base = whence == SEEK_CUR ? file->offset : whence == SEEK_END ? file->bytes->size() : 0;
    file->offset = std::clamp<sf_count_t>(base + offset, 0, file->bytes->size());
    return file->offset;
}

sf_count_t memoryRead(void* buffer, sf_count_t count, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t n = std::clamp<sf_count_t>(file->bytes->size() - file->offset, 0, count);
    std::memcpy(buffer, file->bytes->constData() + file->offset, size_t(n));
    file->offset += n;
    return n;
}

sf_count_t memoryWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t memoryTell(void* user)
{
    return static_cast<MemoryFile*>(user)->offset;
}

std::optional<QByteArray> decode(const QByteArray& bytes, pa_sample_spec* spec)
{
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    MemoryFile file{&bytes};
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sound)
        return std::nullopt;
    std::optional<QByteArray> pcm;
    if (info.channels > 0 && info.channels <= int(PA_CHANNELS_MAX) && info.samplerate > 0 && info.frames > 0
        && info.frames < 10 * 48000) {
        QByteArray samples(qsizetype(info.frames * info.channels) * qsizetype(sizeof(short)), Qt::Uninitialized);
        const sf_count_t read = sf_readf_short(sound, reinterpret_cast<short*>(samples.data()), info.frames);
        samples.truncate(qsizetype(read * info.channels) * qsizetype(sizeof(short)));
        if (!samples.isEmpty())
            pcm = samples;
    }
    sf_close(sound);
    *spec = {PA_SAMPLE_S16NE, uint32_t(info.samplerate), uint8_t(info.channels)};
    return pcm;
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
            auto decoded = std::make_shared<Sound>();
            if (auto pcm = decode(file.readAll(), &decoded->spec)) {
                decoded->pcm = *pcm;
                sound = decoded;
            }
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
