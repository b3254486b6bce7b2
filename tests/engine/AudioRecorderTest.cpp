#include "engine/AudioRecorder.h"

#include "engine/Log.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FakeAudioInput.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavReader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

namespace {

// One buffer of interleaved frames, every sample `value` on the first channel and `others` on the rest.
std::vector<float> buffer(int channels, qsizetype frames, float value, float others = 0.0f)
{
    std::vector<float> samples(size_t(frames * channels), others);
    for (qsizetype f = 0; f < frames; ++f)
        samples[size_t(f * channels)] = value;
    return samples;
}

std::vector<float> tone(int channels, qsizetype frames, float amplitude)
{
    std::vector<float> samples(size_t(frames * channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * float(std::sin(double(i / size_t(channels)) * 0.05));
    return samples;
}

AudioInput::Error noMicrophone()
{
    return {AudioInput::Error::Code::noDefaultSource, QStringLiteral("No microphone is available.")};
}

} // namespace

TEST(AudioRecorderLevel, isTheFirstChannelsRmsOver0Point15Clamped)
{
    struct Case
    {
        const char* name;
        int channels;
        float first;
        float others;
        qsizetype frames;
        float expected;
    };
    for (const Case& c :
         {Case{"silence", 1, 0.0f, 0.0f, 4096, 0.0f}, Case{"rmsOf0.15", 1, 0.15f, 0.0f, 4096, 1.0f},
          Case{"loud", 1, -0.9f, 0.0f, 4096, 1.0f}, Case{"rmsOf0.075", 1, 0.075f, 0.0f, 4096, 0.5f},
          Case{"stereoFirstChannelOnly", 2, 0.075f, 0.9f, 4096, 0.5f},
          Case{"silentFirstOfStereo", 2, 0.0f, 0.9f, 4096, 0.0f}, Case{"noFrames", 1, 0.0f, 0.0f, 0, 0.0f}}) {
        SCOPED_TRACE(c.name);
        const std::vector<float> samples = buffer(c.channels, c.frames, c.first, c.others);
        EXPECT_NEAR(AudioRecorder::level(samples.data(), c.frames, c.channels), c.expected, 1e-4); // float sums
    }
}

TEST(AudioRecorder, recordsA16kHzMonoWavNamedAfterANewUuidReadableByItsOwnerOnly)
{
    TempDir dir;
    FakeAudioInput input;
    AudioRecorder recorder(input, dir.path());
    LogCapture log;

    const auto started = recorder.startRecording();
    ASSERT_TRUE(started.ok()) << started.error().description.toStdString();
    const QString path = started.value();
    const QString name = QFileInfo(path).fileName();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_TRUE(
        QRegularExpression("^vumo-recording-[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\.wav$")
            .match(name)
            .hasMatch())
        << name.toStdString();
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_EQ(recorder.recordingURL(), path);
    EXPECT_EQ(log.lines(),
              QStringList{QStringLiteral("🎙️ [Recorder] Started recording to ") + name
                          + QStringLiteral(" (16kHz mono, input: 48000Hz 2ch)")});
    struct stat info
    { };
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    for (int i = 0; i < 12; ++i) // 12 × 4096 frames at 48 kHz: 1.024 s
        input.feed(tone(2, 4096, 0.5f));
    EXPECT_EQ(recorder.stopRecording(), path);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(input.isCapturing());
    EXPECT_EQ(recorder.recordingURL(), path); // kept after stop

    const WavContents wav = readWav(path);
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.sampleRate, 16000);
    EXPECT_EQ(wav.bitsPerSample, 16);
    EXPECT_EQ(wav.declaredDataBytes, wav.samples.size() * 2); // closed and complete
    EXPECT_NEAR(double(wav.samples.size()), 12 * 4096 / 3.0, 3);
    EXPECT_NEAR(rms(wav.samples), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_EQ(log.lines().last(),
              QStringLiteral("🎙️ [Recorder] Stopped — file size: ") + QString::number(QFileInfo(path).size())
                  + QStringLiteral(" bytes"));
}

TEST(AudioRecorder, aSecondStartIsRefusedAndLeavesTheRunningRecordingAlone)
{
    TempDir dir;
    FakeAudioInput input;
    AudioRecorder recorder(input, dir.path());
    const auto first = recorder.startRecording();
    ASSERT_TRUE(first.ok());

    const auto second = recorder.startRecording();
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().code, AudioRecorder::RecordingError::Code::alreadyRecording);
    EXPECT_EQ(second.error().description, QStringLiteral("Already recording"));
    EXPECT_EQ(input.openCalls, 1);
    EXPECT_EQ(recorder.recordingURL(), first.value());

    input.feed(tone(2, 4800, 0.5f));
    EXPECT_EQ(recorder.stopRecording(), first.value());
    EXPECT_EQ(readWav(first.value()).samples.size(), 1600u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(AudioRecorder, stopWithoutARecordingReturnsNothingAndLogsNothing)
{
    TempDir dir;
    FakeAudioInput input;
    AudioRecorder recorder(input, dir.path());
    LogCapture log;
    EXPECT_EQ(recorder.stopRecording(), std::nullopt);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(AudioRecorder, aMissingMicrophoneFailsTheStartWithTheInputsDescription)
{
    TempDir dir;
    FakeAudioInput input;
    input.openError = noMicrophone();
    AudioRecorder recorder(input, dir.path());
    LogCapture log;

    const auto started = recorder.startRecording();
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error().code, AudioRecorder::RecordingError::Code::inputFailed);
    EXPECT_EQ(started.error().description, QStringLiteral("No microphone is available."));
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(recorder.stopRecording(), std::nullopt);

    // A start failure of the stream leaves the recorder free to try again.
    input.openError.reset();
    input.startError = AudioInput::Error{AudioInput::Error::Code::streamFailed, QStringLiteral("Stream refused.")};
    const auto again = recorder.startRecording();
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().description, QStringLiteral("Stream refused."));
    input.startError.reset();
    EXPECT_TRUE(recorder.startRecording().ok());
}

TEST(AudioRecorder, aFileThatCannotBeCreatedFailsTheStartAndKeepsTheLocation)
{
    FakeAudioInput input;
    AudioRecorder recorder(input, QStringLiteral("/nonexistent/vumo-recordings"));
    const auto started = recorder.startRecording();
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error().code, AudioRecorder::RecordingError::Code::fileNotCreated);
    EXPECT_FALSE(started.error().description.isEmpty());
    ASSERT_TRUE(recorder.recordingURL());
    EXPECT_TRUE(recorder.recordingURL()->startsWith("/nonexistent/vumo-recordings/vumo-recording-"));
    EXPECT_FALSE(input.isCapturing());
}

TEST(AudioRecorder, levelsReachTheCallbackWhenTheMainThreadCollectsThemUntilItIsCleared)
{
    TempDir dir;
    FakeAudioInput input;
    AudioRecorder recorder(input, dir.path());
    QList<float> levels;
    recorder.onAudioLevel = [&](float level) { levels.append(level); };
    ASSERT_TRUE(recorder.startRecording().ok());

    input.feed(buffer(2, 4096, 0.075f, 0.9f));
    spinOnce();
    EXPECT_TRUE(levels.isEmpty()); // kept, neither called from the capture thread nor posted
    recorder.deliverLevels();
    ASSERT_EQ(levels.size(), 1);
    EXPECT_NEAR(levels[0], 0.5f, 1e-4);
    recorder.deliverLevels();
    EXPECT_EQ(levels.size(), 1) << "each level is delivered once";

    // A level kept before the callback was cleared is dropped.
    input.feed(buffer(2, 4096, 0.15f));
    recorder.onAudioLevel = nullptr;
    recorder.deliverLevels();
    recorder.onAudioLevel = [&](float level) { levels.append(level); };
    recorder.deliverLevels();
    EXPECT_EQ(levels.size(), 1);

    // A buffer too short to give one 16 kHz frame is skipped altogether, level included: counted, it
    // would fill one 0.05 s level with the next buffer.
    input.feed(buffer(2, 2, 0.15f));
    input.feed(buffer(2, 2400 - 2, 0.15f));
    recorder.deliverLevels();
    EXPECT_EQ(levels.size(), 1);

    // Stop clears the callback; levels still kept from the capture are dropped.
    input.feed(buffer(2, 4096, 0.15f));
    recorder.stopRecording();
    EXPECT_FALSE(recorder.onAudioLevel);
    recorder.onAudioLevel = [&](float level) { levels.append(level); };
    recorder.deliverLevels();
    EXPECT_EQ(levels.size(), 1);
}

TEST(AudioRecorder, theEndOfWhatWasSaidReachesTheFile)
{
    // Silence, then a tone in the last 20 ms before the stop: the converter's filter holds about that
    // much, so without its flush at stop the file would end in silence.
    TempDir dir;
    FakeAudioInput input;
    AudioRecorder recorder(input, dir.path());
    const auto started = recorder.startRecording();
    ASSERT_TRUE(started.ok());
    for (int i = 0; i < 50; ++i)
        input.feed(buffer(2, 960, 0.0f));
    input.feed(tone(2, 960, 0.5f));
    ASSERT_EQ(recorder.stopRecording(), started.value());

    const WavContents wav = readWav(started.value());
    ASSERT_EQ(wav.samples.size(), 51u * 320u);
    const std::vector<int16_t> last(wav.samples.end() - 300, wav.samples.end());
    EXPECT_NEAR(rms(last), 0.5 / std::sqrt(2.0), 0.05);
}

TEST(AudioRecorder, oneLevelPerFiftyMillisecondsOfInputMeasuredOverAllOfIt)
{
    TempDir dir;
    FakeAudioInput input;
    AudioRecorder recorder(input, dir.path());
    QList<float> levels;
    recorder.onAudioLevel = [&](float level) { levels.append(level); };
    ASSERT_TRUE(recorder.startRecording().ok());

    // 10 ms buffers, as a server may send them: five make one level, half of them at RMS 0.15.
    for (int i = 0; i < 4; ++i)
        input.feed(buffer(2, 480, i % 2 ? 0.15f : 0.0f));
    recorder.deliverLevels();
    EXPECT_TRUE(levels.isEmpty());
    input.feed(buffer(2, 480, 0.15f));
    recorder.deliverLevels();
    ASSERT_EQ(levels.size(), 1);
    EXPECT_NEAR(levels[0], std::sqrt(3.0f / 5.0f), 1e-4);

    // One second of 10 ms buffers gives 20 levels, not 100.
    for (int i = 0; i < 100; ++i)
        input.feed(buffer(2, 480, 0.075f));
    recorder.deliverLevels();
    ASSERT_EQ(levels.size(), 21);
    EXPECT_NEAR(levels.last(), 0.5f, 1e-4);
    recorder.stopRecording();
}

TEST(AudioRecorder, aMicrophoneThatGoesAwayEndsTheRecordingWithWhatItHas)
{
    TempDir dir;
    FakeAudioInput input;
    AudioRecorder recorder(input, dir.path());
    QSignalSpy ended(&recorder, &AudioRecorder::captureEnded);
    const auto started = recorder.startRecording();
    ASSERT_TRUE(started.ok());
    for (int i = 0; i < 10; ++i)
        input.feed(tone(2, 4800, 0.5f));

    input.end();
    EXPECT_EQ(ended.count(), 0) << "told on the main thread's next turn";
    spinOnce();
    EXPECT_EQ(ended.count(), 1);
    // The file is complete now, before anyone stops the recording.
    WavContents wav = readWav(started.value());
    EXPECT_EQ(wav.samples.size(), 16000u);
    EXPECT_EQ(wav.declaredDataBytes, 32000u);

    EXPECT_EQ(recorder.stopRecording(), started.value());
    wav = readWav(started.value());
    EXPECT_EQ(wav.samples.size(), 16000u);
    EXPECT_NEAR(rms(wav.samples), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_TRUE(recorder.startRecording().ok());
    // An end that a stop overtakes is no news: the recording is over already.
    input.end();
    recorder.stopRecording();
    spinOnce();
    EXPECT_EQ(ended.count(), 1);
}

TEST(AudioRecorder, deleteRemovesTheFileAndIgnoresFailures)
{
    TempDir dir;
    FakeAudioInput input;
    AudioRecorder recorder(input, dir.path());
    const auto started = recorder.startRecording();
    ASSERT_TRUE(started.ok());
    recorder.stopRecording();
    AudioRecorder::deleteRecording(started.value());
    EXPECT_FALSE(QFileInfo::exists(started.value()));
    AudioRecorder::deleteRecording(started.value());
    AudioRecorder::deleteRecording(QStringLiteral("/nonexistent/file.wav"));
}

TEST(AudioRecorder, leftoverRecordingsAreRemovedAndNothingElse)
{
    TempDir dir, elsewhere;
    const QString uuid = QStringLiteral("0F4C2A9E-3B1D-4E7A-9C5B-8D2E6F1A3B7C");
    const QString leftover = "vumo-recording-" + uuid + ".wav";
    const struct
    {
        QString name;
        bool removed;
    } files[] = {
        {leftover, true},
        {"vumo-recording-A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D.wav", true},
        {"vumo-recording-" + uuid.toLower() + ".wav", false}, // not a name the recorder makes
        {"vumo-recording-" + uuid + ".wav.part", false},
        {"vumo-recording-notes.wav", false},
        {"vumo-recording-.wav", false},
        {"dictation.wav", false},
    };
    for (const auto& file : files) {
        QFile created(dir.filePath(file.name));
        ASSERT_TRUE(created.open(QIODevice::WriteOnly));
        created.write("RIFF");
    }
    // Names of a recording that are no file of ours: a link (and what it points to) and a folder.
    const QString target = elsewhere.filePath("kept.wav");
    QFile(target).open(QIODevice::WriteOnly);
    const QString linked = "vumo-recording-B1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D.wav";
    ASSERT_TRUE(QFile::link(target, dir.filePath(linked)));
    const QString folder = "vumo-recording-C1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D.wav";
    ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
    LogCapture log;

    AudioRecorder::removeLeftoverRecordings(dir.path());
    for (const auto& file : files)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(file.name)), !file.removed) << file.name.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath(linked)).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo(dir.filePath(folder)).isDir());
    EXPECT_TRUE(log.contains("🎙️ [Recorder] Removed a recording left by an earlier run: " + leftover));
    AudioRecorder::removeLeftoverRecordings(dir.filePath("missing"));
}

TEST(AudioRecorder, recordingsGoToTheRuntimeDirectoryWhenItExists)
{
    TempDir runtime;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    EXPECT_EQ(AudioRecorder::defaultDirectory(), runtime.path());
    qputenv("XDG_RUNTIME_DIR", QByteArray("/nonexistent/runtime"));
    EXPECT_EQ(AudioRecorder::defaultDirectory(), QDir::tempPath());
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(AudioRecorder::defaultDirectory(), QDir::tempPath());
    if (!saved.isNull())
        qputenv("XDG_RUNTIME_DIR", saved);
}
