#include "platform/pulse/PulseAudioInput.h"

#include "tests/support/TestPulseServer.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

TEST(PulseAudioInput, opensTheDefaultSourceInItsOwnFormatAndDeliversFloatBuffersOfAtLeast20Ms)
{
    VUMO_REQUIRE_TEST_PULSE_SERVER();
    PulseAudioInput input({TestPulseServer::address(), {}});
    ASSERT_EQ(input.open(), std::nullopt);
    EXPECT_EQ(input.format().sampleRate, 48000);
    EXPECT_EQ(input.format().channels, 2);

    std::atomic<qint64> frames = 0;
    std::atomic<qint64> shortest = 1 << 30;
    std::atomic<bool> heard = false;
    ASSERT_EQ(input.start(
                  [&](const float* samples, qsizetype count) {
                      frames += count;
                      shortest = std::min<qint64>(shortest, count);
                      for (qsizetype i = 0; i < count * 2; ++i)
                          heard = heard || std::abs(samples[i]) > 0.05f;
                  },
                  [] {}),
              std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames > 24000 && heard; }, 5000));
    // The test server sends pieces of a few milliseconds; they come gathered.
    EXPECT_GE(shortest, 960);
    input.stop();
    const qint64 afterStop = frames;
    input.stop();
    EXPECT_EQ(frames, afterStop);
}

TEST(PulseAudioInput, withoutAServerOrAMicrophoneTheOpenFails)
{
    struct Case
    {
        const char* name;
        QByteArray server;
        QByteArray source;
        AudioInput::Error::Code code;
    };
    QList<Case> cases{{"noServer", TestPulseServer::noServer, {}, AudioInput::Error::Code::serverUnavailable}};
    if (!TestPulseServer::address().isEmpty()) {
        cases.append({"unknownSource", TestPulseServer::address(), "vumo_no_such_source",
                      AudioInput::Error::Code::noDefaultSource});
        cases.append({"monitorIsNoMicrophone", TestPulseServer::address(), "vumo_speaker.monitor",
                      AudioInput::Error::Code::noDefaultSource});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PulseAudioInput input({c.server, c.source});
        const auto error = input.open();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, c.code);
        EXPECT_TRUE(error->description.startsWith(QStringLiteral("No microphone is available")))
            << error->description.toStdString();
        EXPECT_TRUE(input.start([](const float*, qsizetype) {}, [] {}));
    }
}

TEST(PulseAudioInput, aSourceThatGoesAwayEndsTheCaptureOnce)
{
    VUMO_REQUIRE_TEST_PULSE_SERVER();
    const QString sourceName = QStringLiteral("vumo_lost_%1").arg(QCoreApplication::applicationPid());
    const std::optional<QString> module = TestPulseServer::pactl(
        {"load-module", "module-remap-source", "source_name=" + sourceName, "master=vumo_speaker.monitor"});
    ASSERT_TRUE(module && !module->isEmpty());
    PulseAudioInput input({TestPulseServer::address(), sourceName.toUtf8()});
    ASSERT_EQ(input.open(), std::nullopt);
    std::atomic<qint64> frames = 0;
    std::atomic<int> ends = 0;
    ASSERT_EQ(input.start([&](const float*, qsizetype count) { frames += count; }, [&] { ++ends; }), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames > 4800; }, 5000));

    ASSERT_TRUE(TestPulseServer::pactl({"unload-module", *module}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ends > 0; }, 5000));
    input.stop();
    EXPECT_EQ(ends, 1);
}

TEST(PulseAudioInput, aServerKilledMidCaptureEndsItOnce)
{
    VUMO_REQUIRE_TEST_PULSE_SERVER();
    TestPulseServer::PrivateServer server;
    ASSERT_TRUE(server.running());
    PulseAudioInput input({server.address(), {}});
    ASSERT_EQ(input.open(), std::nullopt);
    std::atomic<qint64> frames = 0;
    std::atomic<int> ends = 0;
    ASSERT_EQ(input.start([&](const float*, qsizetype count) { frames += count; }, [&] { ++ends; }), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames > 0; }, 5000));

    server.stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ends > 0; }, 5000));
    input.stop();
    EXPECT_EQ(ends, 1);
}
