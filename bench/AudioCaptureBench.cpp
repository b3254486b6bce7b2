// CPU time of the capture path per second of microphone input, and the start of capture.
// Offline, per second of 48 kHz stereo input: the converter alone, and the converter with the WAV
// write and the level as the recorder runs them (goal for the converter: under 1 ms).
// On the test audio server (VUMO_TEST_PULSE_SERVER, set by scripts/with-services.sh): the CPU of this
// process per second of recording for the input alone and for the whole recorder (goal: under 10 ms),
// buffers and levels per second, and the time from startRecording() to the first buffer of the
// microphone and to its first frame written to the file (goal: under 30 ms median).
#include "bench/Figures.h"
#include "engine/AudioRecorder.h"
#include "platform/AudioConverter.h"
#include "platform/WavFileWriter.h"
#include "platform/pulse/PulseAudioInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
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
void BM_converterPerSecondOfInput(benchmark::State& state)
{
    const qsizetype bufferFrames = state.range(0);
    const std::vector<float> input = speechLikeInput(qsizetype(inputRate));
    AudioConverter converter(inputRate, channels);
    size_t produced = 0;
    for (auto _ : state) {
        for (qsizetype at = 0; at + bufferFrames <= qsizetype(inputRate); at += bufferFrames)
            produced += converter.convert(input.data() + at * channels, bufferFrames).size();
    }
    benchmark::DoNotOptimize(produced);
    state.SetLabel("converter alone, CPU per second of 48 kHz stereo; goal < 1 ms");
}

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
    state.SetLabel("conversion + WAV write + level, CPU per second of 48 kHz stereo");
}

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The real input, noting its buffers as they pass to the recorder.
class CountingInput final : public AudioInput
{
public:
    explicit CountingInput(PulseOptions options)
        : m_input(std::move(options))
    { }
    std::optional<Error> open() override { return m_input.open(); }
    Format format() const override { return m_input.format(); }
    std::optional<Error> start(BufferHandler onBuffer, EndHandler onEnd) override
    {
        buffers = 0;
        return m_input.start(
            [this, onBuffer = std::move(onBuffer)](const float* samples, qsizetype frames) {
                if (buffers++ == 0) {
                    firstBuffer = Clock::now();
                    firstBufferFrames = frames;
                }
                if (onBuffer)
                    onBuffer(samples, frames);
            },
            std::move(onEnd));
    }
    void stop() override { m_input.stop(); }

    std::atomic<int> buffers{0};
    Clock::time_point firstBuffer;
    qsizetype firstBufferFrames = 0;

private:
    PulseAudioInput m_input;
};

struct CpuFigures
{
    double cpuMsPerSecond = 0;
    double buffersPerSecond = 0;
    double levelsPerSecond = 0;
    double startCpuMs = 0; // startRecording() and stopRecording(), once per recording
    double stopCpuMs = 0;
};

// The input alone, its buffers handed to a handler that does nothing; nullopt when it did not start.
std::optional<CpuFigures> measureInputAlone(const PulseOptions& options, int seconds)
{
    CountingInput input(options);
    if (input.open() || input.start([](const float*, qsizetype) {}, [] {}))
        return std::nullopt;
    runEventLoopFor(200); // past the stream's set-up
    const int buffersBefore = input.buffers;
    const double cpuBefore = processCpuMs();
    runEventLoopFor(seconds * 1000);
    CpuFigures figures{(processCpuMs() - cpuBefore) / seconds, double(input.buffers - buffersBefore) / seconds, 0};
    input.stop();
    return figures;
}

// The whole recorder, its levels collected on the main thread at the level meter's 0.05 s tick, from
// start to stop; nullopt when it did not start.
std::optional<CpuFigures> measureRecorder(const PulseOptions& options, int seconds)
{
    QTemporaryDir dir;
    CountingInput input(options);
    AudioRecorder recorder(input, dir.path());
    int levels = 0;
    recorder.onAudioLevel = [&](float) { ++levels; };
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { recorder.deliverLevels(); });
    tick.start(AudioRecorder::levelIntervalMs);
    CpuFigures figures;
    double cpu = processCpuMs();
    if (!recorder.startRecording().ok())
        return std::nullopt;
    figures.startCpuMs = processCpuMs() - cpu;
    runEventLoopFor(200); // past the stream's set-up
    const int buffersBefore = input.buffers;
    levels = 0;
    cpu = processCpuMs();
    runEventLoopFor(seconds * 1000);
    figures.cpuMsPerSecond = (processCpuMs() - cpu) / seconds;
    figures.buffersPerSecond = double(input.buffers - buffersBefore) / seconds;
    figures.levelsPerSecond = double(levels) / seconds;
    cpu = processCpuMs();
    recorder.stopRecording();
    figures.stopCpuMs = processCpuMs() - cpu;
    return figures;
}

struct StartFigures
{
    std::vector<double> toStarted, toFirstCapture, toFirstBuffer, toFirstWrite;
};

// From startRecording() to its return, to the capture of the first frame that the file holds (at the
// latest the first buffer's arrival less its length: frames are captured in real time), to the
// arrival of that buffer, and to its first frame written to the file (more than the 44-byte header).
StartFigures measureStart(const PulseOptions& options, int runs)
{
    QTemporaryDir dir;
    CountingInput input(options);
    AudioRecorder recorder(input, dir.path());
    StartFigures figures;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        const auto started = recorder.startRecording();
        const Clock::time_point returned = Clock::now();
        if (!started.ok())
            return {};
        std::optional<Clock::time_point> written;
        while (!written && ms(start, Clock::now()) < 2000) {
            if (QFileInfo(started.value()).size() > 44)
                written = Clock::now();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        recorder.stopRecording();
        AudioRecorder::deleteRecording(started.value());
        QCoreApplication::processEvents();
        if (!written || input.buffers == 0)
            continue;
        figures.toStarted.push_back(ms(start, returned));
        const double bufferMs = 1000.0 * double(input.firstBufferFrames) / input.format().sampleRate;
        figures.toFirstCapture.push_back(ms(start, input.firstBuffer) - bufferMs);
        figures.toFirstBuffer.push_back(ms(start, input.firstBuffer));
        figures.toFirstWrite.push_back(ms(start, *written));
    }
    return figures;
}

void reportOnTestServer()
{
    const QByteArray server = qgetenv("VUMO_TEST_PULSE_SERVER");
    if (server.isEmpty()) {
        std::printf("\nOn the test audio server: skipped, VUMO_TEST_PULSE_SERVER is not set "
                    "(run through scripts/with-services.sh)\n");
        return;
    }
    const PulseOptions options{server, {}};
    constexpr int seconds = 5;
    const std::optional<CpuFigures> inputAlone = measureInputAlone(options, seconds);
    const std::optional<CpuFigures> recorder = measureRecorder(options, seconds);
    if (!inputAlone || !recorder) {
        std::printf("\nOn the test audio server: the microphone did not start, no figures\n");
        return;
    }
    std::printf("\nOn the test audio server (48 kHz stereo microphone), CPU of this process per second of recording:\n");
    std::printf("  input alone     %6.2f ms   %5.1f buffers/s\n", inputAlone->cpuMsPerSecond,
                inputAlone->buffersPerSecond);
    std::printf("  whole recorder  %6.2f ms   %5.1f buffers/s  %5.1f levels/s   goal < 10 ms\n",
                recorder->cpuMsPerSecond, recorder->buffersPerSecond, recorder->levelsPerSecond);
    std::printf("  and once per recording: startRecording() %.2f ms, stopRecording() %.2f ms of CPU\n",
                recorder->startCpuMs, recorder->stopCpuMs);

    constexpr int runs = 30;
    const StartFigures start = measureStart(options, runs);
    std::printf("Start of capture, median of %zu runs:\n", start.toFirstWrite.size());
    std::printf("  startRecording() returns                  %6.1f ms\n", median(start.toStarted));
    std::printf("  first frame of the file captured, by      %6.1f ms   (nothing said after it is lost)\n",
                median(start.toFirstCapture));
    std::printf("  first microphone buffer arrives           %6.1f ms\n", median(start.toFirstBuffer));
    std::printf("  first frame written to the file           %6.1f ms   goal < 30 ms\n", median(start.toFirstWrite));
}

} // namespace

BENCHMARK(BM_converterPerSecondOfInput)->Arg(960)->Arg(4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_capturePathPerSecondOfInput)->Arg(960)->Arg(4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportOnTestServer();
    return 0;
}
