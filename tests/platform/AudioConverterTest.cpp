#include "platform/AudioConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Interleaved frames of a sine on every channel (or only the first).
std::vector<float> sine(double rate, int channels, qsizetype frames, double hz, float amplitude, qsizetype offset = 0,
                        bool firstChannelOnly = false)
{
    std::vector<float> samples(size_t(frames * channels), 0.0f);
    for (qsizetype f = 0; f < frames; ++f) {
        const float value = amplitude * float(std::sin(2 * std::numbers::pi * hz * double(f + offset) / rate));
        for (int c = 0; c < channels; ++c)
            samples[size_t(f * channels + c)] = (c == 0 || !firstChannelOnly) ? value : 0.0f;
    }
    return samples;
}

// Converts `seconds` of a sine in 4096-frame buffers; returns the 16 kHz output.
std::vector<float> convertSine(double rate, int channels, double seconds, double hz, float amplitude,
                               bool firstChannelOnly = false)
{
    AudioConverter converter(rate, channels);
    std::vector<float> out;
    const auto total = qsizetype(rate * seconds);
    for (qsizetype done = 0; done < total; done += 4096) {
        const std::vector<float> in = sine(rate, channels, 4096, hz, amplitude, done, firstChannelOnly);
        const std::span<const float> converted = converter.convert(in.data(), 4096);
        out.insert(out.end(), converted.begin(), converted.end());
    }
    return out;
}

double rmsOf(const std::vector<float>& samples, size_t skip)
{
    double sum = 0;
    for (size_t i = skip; i < samples.size(); ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(samples.size() - skip));
}

} // namespace

TEST(AudioConverter, outputCapacityIsTheTruncatedShareOf16kHz)
{
    struct Case
    {
        double rate;
        qsizetype frames;
        qsizetype expected;
    };
    for (const Case& c : {Case{48000, 4096, 1365}, Case{44100, 4096, 1486}, Case{16000, 4096, 4096},
                          Case{8000, 4096, 8192}, Case{48000, 2, 0}, Case{48000, 0, 0}, Case{0, 4096, 0}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.frames << " frames");
        EXPECT_EQ(AudioConverter::outputCapacity(c.rate, c.frames), c.expected);
    }
}

TEST(AudioConverter, aFirst4096FrameBufferGivesTheFullCapacity)
{
    struct Case
    {
        double rate;
        int channels;
        size_t expected;
    };
    for (const Case& c : {Case{48000, 2, 1365}, Case{44100, 1, 1486}, Case{48000, 1, 1365}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch");
        AudioConverter converter(c.rate, c.channels);
        ASSERT_TRUE(converter.isValid());
        const std::vector<float> in = sine(c.rate, c.channels, 4096, 440, 0.5f);
        EXPECT_EQ(converter.convert(in.data(), 4096).size(), c.expected);
    }
}

TEST(AudioConverter, aLongStreamLosesAndRepeatsNothing)
{
    for (double rate : {48000.0, 44100.0, 22050.0}) {
        SCOPED_TRACE(rate);
        const std::vector<float> out = convertSine(rate, 2, 10.0, 440, 0.5f);
        const double inputFrames = std::ceil(rate * 10.0 / 4096) * 4096;
        // The remainder kept between buffers never grows: output keeps pace with input.
        EXPECT_NEAR(double(out.size()), inputFrames * 16000 / rate, 3.0);
    }
}

TEST(AudioConverter, keepsPitchAndLoudnessAndAveragesChannels)
{
    struct Case
    {
        const char* name;
        double rate;
        int channels;
        bool firstChannelOnly;
        double expectedRms;
    };
    const double full = 0.5 / std::sqrt(2.0);
    for (const Case& c : {Case{"stereo48k", 48000, 2, false, full}, Case{"mono44k", 44100, 1, false, full},
                          Case{"leftOnly", 48000, 2, true, full / 2}}) {
        SCOPED_TRACE(c.name);
        const std::vector<float> out = convertSine(c.rate, c.channels, 2.0, 440, 0.5f, c.firstChannelOnly);
        EXPECT_NEAR(rmsOf(out, 800), c.expectedRms, 0.01);
        int crossings = 0;
        for (size_t i = 801; i < out.size(); ++i)
            crossings += (out[i - 1] < 0) != (out[i] < 0);
        const double hz = crossings / 2.0 / (double(out.size() - 801) / 16000.0);
        EXPECT_NEAR(hz, 440, 5);
    }
}

TEST(AudioConverter, refusesAnInputWithoutChannelsOrRate)
{
    EXPECT_FALSE(AudioConverter(48000, 0).isValid());
    EXPECT_FALSE(AudioConverter(0, 2).isValid());
    AudioConverter none(48000, 0);
    const float sample = 0.5f;
    EXPECT_TRUE(none.convert(&sample, 1).empty());
}
