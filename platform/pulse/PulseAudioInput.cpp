#include "platform/pulse/PulseAudioInput.h"

namespace {

// What the stop discards is what the server still holds, so short fragments keep the recording's tail.
constexpr int fragmentMs = 20;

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

void PulseAudioInput::streamReadable(pa_stream* stream, size_t, void* self)
{
    auto* input = static_cast<PulseAudioInput*>(self);
    const size_t frameBytes = pa_frame_size(pa_stream_get_sample_spec(stream));
    while (input->m_capturing && pa_stream_readable_size(stream) > 0) {
        const void* data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
            return;
        // A hole (no data) is skipped; the next fragment carries on.
        if (data && input->m_onBuffer)
            input->m_onBuffer(static_cast<const float*>(data), qsizetype(bytes / frameBytes));
        pa_stream_drop(stream);
    }
}

void PulseAudioInput::endLocked()
{
    if (!m_capturing)
        return;
    m_capturing = false;
    if (m_onEnd)
        m_onEnd();
}
