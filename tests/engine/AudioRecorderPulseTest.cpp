#include "engine/AudioRecorder.h"

#include "platform/pulse/PulseAudioInput.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPulseServer.h"
#include "tests/support/WavReader.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

// The recorder on the real audio server, whose default microphone plays speech.

TEST(AudioRecorderOnPulse, recordsTheSpeechAs16kHzMonoAsLongAsTheRecording)
{
    VUMO_REQUIRE_TEST_PULSE_SERVER();
    TempDir dir;
    PulseAudioInput input({TestPulseServer::address(), {}});
    AudioRecorder recorder(input, dir.path());
    float loudest = 0;
    int levels = 0;
    recorder.onAudioLevel = [&](float level) {
        loudest = std::max(loudest, level);
        ++levels;
    };

    const auto started = recorder.startRecording();
    ASSERT_TRUE(started.ok()) << started.error().description.toStdString();
    QElapsedTimer recording;
    recording.start();
    QTest::qWait(1500); // the recording's length
    const double seconds = double(recording.nsecsElapsed()) / 1e9;
    recorder.deliverLevels();
    ASSERT_EQ(recorder.stopRecording(), started.value());

    const WavContents wav = readWav(started.value());
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.sampleRate, 16000);
    EXPECT_EQ(wav.bitsPerSample, 16);
    EXPECT_EQ(wav.declaredDataBytes, wav.samples.size() * 2);
    EXPECT_NEAR(wav.seconds(), seconds, 0.05);
    EXPECT_GT(rms(wav.samples), 0.01) << "silence is below 0.001";
    EXPECT_GT(levels, 10);
    EXPECT_GT(loudest, 0.2f);
}

TEST(AudioRecorderOnPulse, withoutAServerTheStartFailsAtOnce)
{
    TempDir dir;
    PulseAudioInput input({"unix:/nonexistent/vumo-pulse/native", {}});
    AudioRecorder recorder(input, dir.path());
    const auto started = recorder.startRecording();
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error().code, AudioRecorder::RecordingError::Code::inputFailed);
    EXPECT_EQ(started.error().description,
              QStringLiteral("No microphone is available: the audio server is not running."));
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(AudioRecorderOnPulse, aMicrophoneUnpluggedMidRecordingKeepsWhatWasRecorded)
{
    VUMO_REQUIRE_TEST_PULSE_SERVER();
    const QString sourceName = QStringLiteral("vumo_unplugged_%1").arg(QCoreApplication::applicationPid());
    const std::optional<QString> module = TestPulseServer::pactl(
        {"load-module", "module-remap-source", "source_name=" + sourceName, "master=vumo_speaker.monitor"});
    ASSERT_TRUE(module && !module->isEmpty());
    TempDir dir;
    PulseAudioInput input({TestPulseServer::address(), sourceName.toUtf8()});
    AudioRecorder recorder(input, dir.path());
    const auto started = recorder.startRecording();
    ASSERT_TRUE(started.ok()) << started.error().description.toStdString();
    const qint64 halfASecond = 16000; // bytes of 16 kHz 16-bit mono
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(started.value()).size() > 44 + halfASecond; }, 5000));

    ASSERT_TRUE(TestPulseServer::pactl({"unload-module", *module}));
    // The recorder completes the file on its own once the source is gone.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const WavContents wav = readWav(started.value());
            return wav.declaredDataBytes > 0 && wav.declaredDataBytes == wav.samples.size() * 2;
        },
        5000));
    const size_t kept = readWav(started.value()).samples.size();
    EXPECT_GE(kept * 2, size_t(halfASecond));

    EXPECT_EQ(recorder.stopRecording(), started.value());
    const WavContents wav = readWav(started.value());
    EXPECT_EQ(wav.samples.size(), kept);
    EXPECT_GT(rms(wav.samples), 0.01);
}
