// CPU time of the capture path per second of 48 kHz stereo microphone input: conversion to 16 kHz
// mono, the WAV write and the level, as the recorder runs them for each buffer. Goal: under 5 ms.
#include "engine/AudioRecorder.h"
#include "platform/AudioConverter.h"
#include "platform/WavFileWriter.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr double inputRate = 48000;
constexpr int channels = 2;

std::vector<float> speechLikeInput(qsizetype frames)
{
    std::vector<float> samples(size_t(frames * channels));
    for (qsizetype f = 0; f < frames; ++f) {
        const double t = double(f) / inputRate;
        const float value = float(0.3 * std::sin(2 * M_PI * 180 * t) * (0.6 + 0.4 * std::sin(2 * M_PI * 3 * t))
                                  + 0.05 * std::sin(2 * M_PI * 2400 * t));
        samples[size_t(f * channels)] = value;
        samples[size_t(f * channels + 1)] = value * 0.9f;
    }
    return samples;
}

// One second of input per iteration (so the CPU column is the figure), in buffers of `state.range(0)` frames.
void BM_capturePathPerSecondOfInput(benchmark::State& state)
{
    const qsizetype bufferFrames = state.range(0);
    const std::vector<float> input = speechLikeInput(qsizetype(inputRate));
    QTemporaryDir dir;
    QString error;
    auto file = WavFileWriter::create(dir.filePath("bench.wav"), &error);
    AudioConverter converter(inputRate, channels);
    if (!file || !converter.isValid()) {
        state.SkipWithError("no file or converter");
        return;
    }
    float levelSum = 0;
    for (auto _ : state) {
        for (qsizetype at = 0; at + bufferFrames <= qsizetype(inputRate); at += bufferFrames) {
            const float* buffer = input.data() + at * channels;
            const std::span<const float> converted = converter.convert(buffer, bufferFrames);
            file->write(converted.data(), qsizetype(converted.size()));
            levelSum += AudioRecorder::level(buffer, bufferFrames, channels);
        }
    }
    benchmark::DoNotOptimize(levelSum);
    state.SetLabel("CPU = CPU time per second of 48 kHz stereo input; goal < 5 ms");
}

} // namespace

BENCHMARK(BM_capturePathPerSecondOfInput)->Arg(960)->Arg(4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
