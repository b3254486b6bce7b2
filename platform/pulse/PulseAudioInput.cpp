#include "platform/pulse/PulseAudioInput.h"

namespace {

// What the stop discards is what the server still holds, so short fragments keep the recording's tail;
// buffers of the same length keep the work per buffer low whatever pieces the server sends.
constexpr int fragmentMs = 20;
// A wake-up of the capture thread costs more than handling what came meanwhile, and nothing needs the
// audio sooner than 20 times a second (the level meter's rate), so the loop waits for the server no
// more often than that.
constexpr int pacingMs = 50;

} // namespace

PulseAudioInput::PulseAudioInput(PulseOptions options)
    : m_options(std::move(options))
{ }

PulseAudioInput::~PulseAudioInput()
{
    stop();
}

std::optional<AudioInput::Error> PulseAudioInput::open()
{
    stop();
    m_connection = std::make_unique<PulseConnection>();
    std::optional<Error> error = m_connection->connect(m_options.server);
    if (!error)
        error = m_connection->findSource(m_options.source, &m_source);
    if (error)
        m_connection.reset();
    return error;
}

AudioInput::Format PulseAudioInput::format() const
{
    return {double(m_source.spec.rate), int(m_source.spec.channels)};
}

std::optional<AudioInput::Error> PulseAudioInput::start(BufferHandler onBuffer, EndHandler onEnd)
{
    if (!m_connection)
        return Error{Error::Code::noDefaultSource, QStringLiteral("No microphone is open.")};
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, m_source.spec.rate, m_source.spec.channels};
    const pa_channel_map* map = pa_channel_map_compatible(&m_source.channelMap, &spec) ? &m_source.channelMap : nullptr;

    m_connection->lock();
    m_channels = int(spec.channels);
    m_bufferFrames = qsizetype(pa_usec_to_bytes(fragmentMs * PA_USEC_PER_MSEC, &spec) / pa_frame_size(&spec));
    m_gathered.clear();
    m_gathered.reserve(size_t(2 * m_bufferFrames * m_channels));
    m_onBuffer = std::move(onBuffer);
    m_onEnd = std::move(onEnd);
    m_connection->onLost = [this] { endLocked(); };
    m_stream = pa_stream_new(m_connection->context(), "Dictation", &spec, map);
    bool ready = false;
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, &PulseAudioInput::streamStateChanged, this);
        pa_stream_set_read_callback(m_stream, &PulseAudioInput::streamReadable, this);
        pa_buffer_attr attributes{};
        attributes.maxlength = uint32_t(-1);
        attributes.fragsize = uint32_t(pa_usec_to_bytes(fragmentMs * PA_USEC_PER_MSEC, &spec));
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
        if (pa_stream_connect_record(m_stream, m_source.name.constData(), &attributes, flags) == 0) {
            m_connection->waitLocked([this] { return pa_stream_get_state(m_stream) != PA_STREAM_CREATING; });
            ready = pa_stream_get_state(m_stream) == PA_STREAM_READY;
        }
    }
    const QString reason = QString::fromUtf8(pa_strerror(pa_context_errno(m_connection->context())));
    m_capturing = ready;
    m_connection->unlock();
    if (ready)
        return std::nullopt;
    stop();
    return Error{Error::Code::streamFailed, QStringLiteral("The microphone could not be started: ") + reason};
}

void PulseAudioInput::stop()
{
    if (!m_connection)
        return;
    m_connection->lock();
    // What has arrived belongs to the recording: the end of what was said.
    if (m_capturing && m_stream) {
        m_connection->drainLocked();
        readLocked();
        deliverGatheredLocked();
    }
    m_capturing = false;
    m_connection->onLost = nullptr;
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    m_connection->unlock();
    m_connection.reset(); // joins the loop thread: no handler runs after this
    m_onBuffer = nullptr;
    m_onEnd = nullptr;
}

void PulseAudioInput::streamStateChanged(pa_stream* stream, void* self)
{
    auto* input = static_cast<PulseAudioInput*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        input->endLocked();
    input->m_connection->signalLocked();
}

void PulseAudioInput::streamReadable(pa_stream*, size_t, void* self)
{
    static_cast<PulseAudioInput*>(self)->readLocked();
}

void PulseAudioInput::readLocked()
{
    // Peeking until the queue is empty: every call into libpulse costs a system call of its own.
    const size_t frameBytes = size_t(m_channels) * sizeof(float);
    while (m_capturing) {
        const void* data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(m_stream, &data, &bytes) < 0 || bytes == 0)
            return;
        // A hole (no data) is skipped; the next fragment carries on.
        if (data)
            gatherLocked(static_cast<const float*>(data), qsizetype(bytes / frameBytes));
        pa_stream_drop(m_stream);
    }
}

void PulseAudioInput::gatherLocked(const float* samples, qsizetype frames)
{
    // Servers send what their source posts, often a few milliseconds at a time, whatever fragment size
    // was asked for: the pieces are gathered, and a piece long enough on its own goes through uncopied.
    if (m_gathered.empty() && frames >= m_bufferFrames) {
        deliverLocked(samples, frames);
        return;
    }
    m_gathered.insert(m_gathered.end(), samples, samples + frames * m_channels);
    if (qsizetype(m_gathered.size()) >= m_bufferFrames * m_channels)
        deliverGatheredLocked();
}

void PulseAudioInput::deliverLocked(const float* samples, qsizetype frames)
{
    if (m_onBuffer)
        m_onBuffer(samples, frames);
    // The first buffer goes out as soon as it is complete, for a quick start; the loop is paced after it.
    if (m_capturing)
        m_connection->setPacingLocked(pacingMs);
}

void PulseAudioInput::deliverGatheredLocked()
{
    if (!m_gathered.empty())
        deliverLocked(m_gathered.data(), qsizetype(m_gathered.size()) / m_channels);
    m_gathered.clear();
}

void PulseAudioInput::endLocked()
{
    if (!m_capturing)
        return;
    deliverGatheredLocked();
    m_capturing = false;
    if (m_onEnd)
        m_onEnd();
}
