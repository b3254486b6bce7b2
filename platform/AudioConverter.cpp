#include "platform/AudioConverter.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>

struct AudioConverter::Resampler
{
    soxr_t soxr = nullptr;
    ~Resampler() { soxr_delete(soxr); }
};

qsizetype AudioConverter::outputCapacity(double inputRate, qsizetype frames)
{
    if (!(inputRate > 0) || frames <= 0)
        return 0;
    return qsizetype(std::trunc(targetSampleRate / inputRate * double(frames)));
}

AudioConverter::AudioConverter(double inputRate, int inputChannels)
    : m_channels(inputChannels)
    , m_ratio(inputRate > 0 ? targetSampleRate / inputRate : 0)
{
    if (inputChannels < 1 || !(inputRate > 0))
        return;
    // Medium quality: flat through the speech band and far below 16-bit noise in aliasing, at a
    // fraction of a millisecond per second of input. One thread: the capture thread is enough.
    // Small DFT blocks: with the default the filter waits for a second 20 ms buffer before it gives
    // anything, so the start of every recording reaches the file 20 ms or more later.
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_MQ, 0);
    soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    runtime.log2_large_dft_size = 10;
    soxr_error_t error = nullptr;
    soxr_t soxr = soxr_create(inputRate, targetSampleRate, 1, &error, &io, &quality, &runtime);
    if (!soxr || error) {
        soxr_delete(soxr);
        return;
    }
    m_resampler = std::make_unique<Resampler>();
    m_resampler->soxr = soxr;
}

AudioConverter::~AudioConverter() = default;

std::span<const float> AudioConverter::convert(const float* interleaved, qsizetype frames)
{
    if (!m_resampler || m_flushed || frames <= 0)
        return {};
    if (m_channels == 1)
        return resample(interleaved, size_t(frames));
    m_mono.resize(size_t(frames));
    const float scale = 1.0f / float(m_channels);
    for (qsizetype frame = 0; frame < frames; ++frame) {
        const float* in = interleaved + frame * m_channels;
        float sum = 0;
        for (int channel = 0; channel < m_channels; ++channel)
            sum += in[channel];
        m_mono[size_t(frame)] = sum * scale;
    }
    return resample(m_mono.data(), m_mono.size());
}

std::span<const float> AudioConverter::flush()
{
    if (!m_resampler || m_flushed)
        return {};
    m_flushed = true;
    return resample(nullptr, 0);
}

std::span<const float> AudioConverter::resample(const float* mono, size_t frames)
{
    // soxr lets its output out in blocks; room for this buffer's share plus a block or two, grown
    // when a call fills it, so that everything due comes out now.
    const size_t room = size_t(std::ceil(double(frames) * m_ratio)) + 2048;
    if (m_output.size() < room)
        m_output.resize(room);
    size_t consumed = 0;
    size_t produced = 0;
    for (;;) {
        size_t used = 0;
        size_t made = 0;
        const soxr_error_t error = soxr_process(m_resampler->soxr, mono ? mono + consumed : nullptr, frames - consumed,
                                                mono ? &used : nullptr, m_output.data() + produced,
                                                m_output.size() - produced, &made);
        if (error)
            return {};
        consumed += used;
        produced += made;
        if (produced < m_output.size() && consumed == frames)
            break;
        if (used == 0 && made == 0)
            break; // no progress: never loop forever on a stuck resampler
        if (produced == m_output.size())
            m_output.resize(m_output.size() * 2);
    }
    return {m_output.data(), produced};
}
