#include "platform/AudioConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Interleaved frames of a sine on every channel (or only the first).
std::vector<float> sine(double rate, int channels, qsizetype frames, double hz, float amplitude,
                        bool firstChannelOnly = false)
{
    std::vector<float> samples(size_t(frames * channels), 0.0f);
    for (qsizetype f = 0; f < frames; ++f) {
        const float value = amplitude * float(std::sin(2 * std::numbers::pi * hz * double(f) / rate));
        for (int c = 0; c < channels; ++c)
            samples[size_t(f * channels + c)] = (c == 0 || !firstChannelOnly) ? value : 0.0f;
    }
    return samples;
}

// Converts interleaved input in buffers of `bufferFrames` (the last one shorter), then flushes.
std::vector<float> convertAll(double rate, int channels, const std::vector<float>& input, qsizetype bufferFrames,
                              bool flush = true)
{
    AudioConverter converter(rate, channels);
    EXPECT_TRUE(converter.isValid());
    std::vector<float> out;
    const auto total = qsizetype(input.size()) / channels;
    for (qsizetype done = 0; done < total; done += bufferFrames) {
        const qsizetype frames = std::min(bufferFrames, total - done);
        const std::span<const float> converted = converter.convert(input.data() + done * channels, frames);
        out.insert(out.end(), converted.begin(), converted.end());
    }
    if (flush) {
        const std::span<const float> tail = converter.flush();
        out.insert(out.end(), tail.begin(), tail.end());
    }
    return out;
}

double rmsOf(const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

double decibels(double ratio)
{
    return 20 * std::log10(ratio);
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

TEST(AudioConverter, afterTheFlushTheOutputIsAsLongAsTheInputAt16kHz)
{
    struct Case
    {
        double rate;
        int channels;
        qsizetype bufferFrames;
        double seconds;
    };
    for (const Case& c : {Case{48000, 2, 960, 3.0}, Case{48000, 1, 4096, 1.0}, Case{44100, 2, 1001, 2.5},
                          Case{22050, 1, 441, 0.3}, Case{96000, 8, 1920, 1.0}, Case{8000, 1, 160, 1.0},
                          Case{16000, 2, 320, 0.5}, Case{48000, 2, 4800, 0.02}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, buffers of " << c.bufferFrames);
        const auto frames = qsizetype(std::llround(c.rate * c.seconds));
        const std::vector<float> input = sine(c.rate, c.channels, frames, 300, 0.5f);
        const std::vector<float> held = convertAll(c.rate, c.channels, input, c.bufferFrames, false);
        const std::vector<float> out = convertAll(c.rate, c.channels, input, c.bufferFrames);
        EXPECT_NEAR(double(out.size()), c.seconds * 16000, 2.0);
        // Without the flush the filter would keep the end of every recording.
        if (c.rate != 16000) {
            EXPECT_LT(held.size(), out.size());
        }
    }
}

TEST(AudioConverter, theFirst20MsBufferComesOutAtOnce)
{
    // The microphone's first buffer reaches the file at once: a filter that waits for a second
    // buffer delays the start of every recording by its length.
    const std::vector<float> input = sine(48000, 2, 960, 300, 0.5f);
    AudioConverter converter(48000, 2);
    const std::span<const float> converted = converter.convert(input.data(), 960);
    EXPECT_GE(converted.size(), 160u) << "at least 10 ms of the first 20 ms";
}

TEST(AudioConverter, aToneComesOutWithItsFrequencyPhaseAndEndIntact)
{
    // The whole output against the ideal 16 kHz tone: a lost, repeated or shifted piece anywhere,
    // the flushed tail included, would stand out.
    struct Case
    {
        double rate;
        int channels;
        qsizetype bufferFrames;
    };
    for (const Case& c : {Case{48000, 2, 960}, Case{44100, 1, 4096}, Case{48000, 2, 333}, Case{22050, 2, 512}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, buffers of " << c.bufferFrames);
        const double seconds = 2.0;
        const double hz = 440;
        const std::vector<float> out
            = convertAll(c.rate, c.channels, sine(c.rate, c.channels, qsizetype(c.rate * seconds), hz, 0.5f),
                         c.bufferFrames);
        ASSERT_NEAR(double(out.size()), seconds * 16000, 2.0);
        double worst = 0;
        // The first and last 2 ms carry the filter's ringing at the sudden start and end.
        for (size_t i = 32; i + 32 < out.size(); ++i) {
            const double ideal = 0.5 * std::sin(2 * std::numbers::pi * hz * double(i) / 16000);
            worst = std::max(worst, std::abs(double(out[i]) - ideal));
        }
        EXPECT_LT(worst, 0.001);
    }
}

TEST(AudioConverter, keepsTheSpeechBandAndFoldsNothingFromAboveIt)
{
    struct Case
    {
        const char* name;
        double rate;
        double hz;
        double lowestDb;
        double highestDb;
    };
    for (const Case& c : {Case{"speech1k", 48000, 1000, -0.1, 0.1}, Case{"flatTo7k", 48000, 7000, -1.0, 0.1},
                          Case{"flatTo7kFrom44k", 44100, 7000, -1.0, 0.1},
                          Case{"noAliasFrom10k", 48000, 10000, -200, -100},
                          Case{"noAliasFrom15k", 48000, 15000, -200, -100},
                          Case{"noAliasFrom12kAt44k", 44100, 12000, -200, -100}}) {
        SCOPED_TRACE(c.name);
        const std::vector<float> out = convertAll(c.rate, 1, sine(c.rate, 1, qsizetype(c.rate), c.hz, 0.5f), 960);
        // The middle of the second, away from the ringing at the edges.
        const double gain = rmsOf(out, 2000, out.size() - 2000) / (0.5 / std::sqrt(2.0));
        const double db = gain > 0 ? decibels(gain) : -300;
        EXPECT_GE(db, c.lowestDb);
        EXPECT_LE(db, c.highestDb);
    }
}

TEST(AudioConverter, keepsLoudnessAndAveragesChannels)
{
    struct Case
    {
        const char* name;
        int channels;
        bool firstChannelOnly;
        double expectedRms;
    };
    const double full = 0.5 / std::sqrt(2.0);
    for (const Case& c : {Case{"stereo", 2, false, full}, Case{"mono", 1, false, full},
                          Case{"leftOnly", 2, true, full / 2}, Case{"firstOfEight", 8, true, full / 8}}) {
        SCOPED_TRACE(c.name);
        const std::vector<float> out
            = convertAll(48000, c.channels, sine(48000, c.channels, 96000, 440, 0.5f, c.firstChannelOnly), 4096);
        EXPECT_NEAR(rmsOf(out, 800, out.size() - 800), c.expectedRms, 0.005);
    }
}

TEST(AudioConverter, refusesAnInputWithoutChannelsOrRateAndInputAfterTheFlush)
{
    EXPECT_FALSE(AudioConverter(48000, 0).isValid());
    EXPECT_FALSE(AudioConverter(0, 2).isValid());
    AudioConverter none(48000, 0);
    const float sample = 0.5f;
    EXPECT_TRUE(none.convert(&sample, 1).empty());
    EXPECT_TRUE(none.flush().empty());

    AudioConverter converter(48000, 1);
    const std::vector<float> input = sine(48000, 1, 4800, 440, 0.5f);
    const size_t first = converter.convert(input.data(), 4800).size();
    const size_t tail = converter.flush().size();
    EXPECT_EQ(first + tail, 1600u);
    EXPECT_TRUE(converter.convert(input.data(), 4800).empty());
    EXPECT_TRUE(converter.flush().empty());
}
