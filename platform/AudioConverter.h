#pragma once

#include <QtGlobal>

#include <memory>
#include <span>
#include <vector>

// Turns the microphone's interleaved float frames into 16 kHz mono float frames (channels averaged),
// one buffer at a time, keeping the resampler's state between buffers. Used on one thread at a time.
class AudioConverter
{
public:
    static constexpr double targetSampleRate = 16000;

    // Frames that `frames` input frames at `inputRate` make: 16000 / rate × frames, truncated.
    static qsizetype outputCapacity(double inputRate, qsizetype frames);

    AudioConverter(double inputRate, int inputChannels);
    ~AudioConverter();
    AudioConverter(const AudioConverter&) = delete;
    AudioConverter& operator=(const AudioConverter&) = delete;

    // False when no converter exists for the input (no channels, no rate).
    bool isValid() const { return m_state != nullptr; }

    // Converts one buffer. Input the resampler could not take yet is kept for the next call, so no
    // frame is dropped or repeated. The result is valid until the next call; empty on an error.
    std::span<const float> convert(const float* interleaved, qsizetype frames);

private:
    void prime();

    struct State;
    std::unique_ptr<State> m_state;
    double m_inputRate;
    int m_channels;
    qint64 m_inputFrames = 0;
    qint64 m_outputFrames = 0;
    std::vector<float> m_pending; // mono input not yet consumed
    std::vector<float> m_output;
};
