#pragma once

#include <QtGlobal>

#include <memory>
#include <span>
#include <vector>

// Turns the microphone's interleaved float frames into 16 kHz mono float frames (channels averaged),
// one buffer at a time, keeping the resampler's state between buffers. Any input rate and channel
// count. Used on one thread at a time.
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
    bool isValid() const { return m_resampler != nullptr; }

    // Converts one buffer. The filter holds back the newest input (up to a few tens of milliseconds)
    // until later input or flush() lets it out; nothing is dropped or repeated. The result is valid
    // until the next call; empty when nothing is due yet or on an error.
    std::span<const float> convert(const float* interleaved, qsizetype frames);
    // Ends the input and returns what the filter still held: after it, the output as a whole is as
    // long as the input. Call it once, after the last convert(); later input is refused.
    std::span<const float> flush();

private:
    struct Resampler;
    std::span<const float> resample(const float* mono, size_t frames); // null: end of input

    std::unique_ptr<Resampler> m_resampler;
    int m_channels;
    double m_ratio;
    bool m_flushed = false;
    std::vector<float> m_mono; // this buffer's input mixed down to one channel
    std::vector<float> m_output;
};
