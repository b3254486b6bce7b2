#include "platform/AudioConverter.h"

#include <samplerate.h>

#include <cmath>

struct AudioConverter::State
{
    SRC_STATE* src = nullptr;
    ~State() { src_delete(src); }
};

qsizetype AudioConverter::outputCapacity(double inputRate, qsizetype frames)
{
    if (!(inputRate > 0) || frames <= 0)
        return 0;
    return qsizetype(std::trunc(targetSampleRate / inputRate * double(frames)));
}

AudioConverter::AudioConverter(double inputRate, int inputChannels)
    : m_inputRate(inputRate)
    , m_channels(inputChannels)
{
    const double ratio = targetSampleRate / inputRate;
    if (inputChannels < 1 || !(inputRate > 0) || !src_is_valid_ratio(ratio))
        return;
    int error = 0;
    // The fastest sinc converter: band-limited (no aliasing into speech) at a small CPU cost.
    SRC_STATE* src = src_new(SRC_SINC_FASTEST, 1, &error);
    if (!src)
        return;
    m_state = std::make_unique<State>();
    m_state->src = src;
    prime();
}

void AudioConverter::prime()
{
    // The filter holds back its last input until later input arrives. Filled with 10 ms of silence
    // first, it gives each buffer its full share at once, and the recording keeps its length.
    std::vector<float> silence(size_t(std::ceil(m_inputRate / 100)), 0.0f);
    std::vector<float> discarded(size_t(outputCapacity(m_inputRate, qsizetype(silence.size()))) + 1);
    SRC_DATA data{};
    data.data_in = silence.data();
    data.input_frames = long(silence.size());
    data.data_out = discarded.data();
    data.output_frames = long(discarded.size());
    data.src_ratio = targetSampleRate / m_inputRate;
    if (src_process(m_state->src, &data) != 0)
        m_state.reset();
}

AudioConverter::~AudioConverter() = default;

std::span<const float> AudioConverter::convert(const float* interleaved, qsizetype frames)
{
    if (!m_state || frames <= 0)
        return {};
    const size_t start = m_pending.size();
    m_pending.resize(start + size_t(frames));
    const float scale = 1.0f / float(m_channels);
    for (qsizetype frame = 0; frame < frames; ++frame) {
        const float* in = interleaved + frame * m_channels;
        float sum = 0;
        for (int channel = 0; channel < m_channels; ++channel)
            sum += in[channel];
        m_pending[start + size_t(frame)] = m_channels == 1 ? sum : sum * scale;
    }

    // Sized so that the output keeps pace with all input so far: what the filter or this buffer's
    // remainder held back comes out with a later buffer.
    m_inputFrames += frames;
    const qint64 due = outputCapacity(m_inputRate, m_inputFrames) - m_outputFrames;
    if (due <= 0)
        return {};
    m_output.resize(size_t(due));
    SRC_DATA data{};
    data.data_in = m_pending.data();
    data.input_frames = long(m_pending.size());
    data.data_out = m_output.data();
    data.output_frames = long(m_output.size());
    data.src_ratio = targetSampleRate / m_inputRate;
    if (src_process(m_state->src, &data) != 0) {
        m_pending.clear();
        return {};
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + data.input_frames_used);
    m_outputFrames += data.output_frames_gen;
    return {m_output.data(), size_t(data.output_frames_gen)};
}
