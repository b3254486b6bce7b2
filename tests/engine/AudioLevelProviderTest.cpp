#include "engine/AudioLevelProvider.h"

#include "engine/AudioRecorder.h"
#include "tests/support/FakeAudioInput.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void expectRow(const QList<double>& actual, const QList<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << "index " << i;
}

const QList<double> zeros(10, 0.0);

// A provider on a recorder whose microphone the test feeds.
struct Meter
{
    TempDir dir;
    FakeAudioInput input;
    AudioRecorder recorder{input, dir.path()};
    AudioLevelProvider provider{recorder};
};

} // namespace

TEST(AudioLevelProvider, dotRowSmoothsInnerValuesAndWeightsTowardsIndexFive)
{
    struct Case
    {
        const char* name;
        QList<double> history;
        QList<double> expected;
    };
    const QList<Case> cases{
        {"allOnes", QList<double>(10, 1.0), {0.6, 0.68, 0.76, 0.84, 0.92, 1.0, 0.92, 0.84, 0.76, 0.68}},
        {"newestOne", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0.19, 0.68}},
        {"thenAZero", {0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0.21, 0.38, 0}},
        {"oldestIsNotSmoothed", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0.6, 0.17, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"shortHistory", {1, 1}, {0.6, 0.68}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRow(AudioLevelProvider::dotRow(c.history), c.expected);
    }
}

TEST(AudioLevelProvider, levelsAreNormalisedAgainstADecayingPeak)
{
    Meter meter;
    AudioLevelProvider& provider = meter.provider;
    provider.startMonitoring();

    provider.ingestLevel(0.5f); // raises the peak to 0.5
    EXPECT_DOUBLE_EQ(provider.currentLevel(), 0.8);
    provider.ingestLevel(0.25f); // peak 0.4975
    EXPECT_NEAR(provider.currentLevel(), 0.25 / (0.5 * 0.995) * 0.8, 1e-12);

    provider.startMonitoring(); // resets the peak to 0.05
    provider.ingestLevel(0.01f);
    EXPECT_NEAR(provider.currentLevel(), 0.16, 1e-6);
    provider.ingestLevel(0.0f);
    EXPECT_EQ(provider.currentLevel(), 0.0);

    // The peak decays per level, never below 0.05: after many quiet levels 0.04 shows as 0.64.
    provider.ingestLevel(1.0f);
    for (int i = 0; i < 2000; ++i)
        provider.ingestLevel(0.0f);
    provider.ingestLevel(0.04f);
    EXPECT_NEAR(provider.currentLevel(), 0.64, 1e-6);
}

TEST(AudioLevelProvider, eachTickPublishesTheRowOfTheLastTenLevels)
{
    Meter meter;
    AudioLevelProvider& provider = meter.provider;
    QSignalSpy published(&provider, &AudioLevelProvider::dotLevelsChanged);
    provider.startMonitoring();
    EXPECT_TRUE(provider.isMonitoring());
    expectRow(provider.dotLevels(), zeros);

    provider.ingestLevel(0.5f); // currentLevel 0.8
    provider.updateDots();
    expectRow(provider.dotLevels(), {0, 0, 0, 0, 0, 0, 0, 0, 0.19 * 0.8, 0.68 * 0.8});
    provider.ingestLevel(0.0f);
    provider.updateDots();
    expectRow(provider.dotLevels(), {0, 0, 0, 0, 0, 0, 0, 0.21 * 0.8, 0.38 * 0.8, 0});

    // Ten more ticks push the history out; an unchanged level keeps the row steady.
    provider.ingestLevel(0.5f);
    for (int i = 0; i < 12; ++i)
        provider.updateDots();
    expectRow(provider.dotLevels(), {0.48, 0.544, 0.608, 0.672, 0.736, 0.8, 0.736, 0.672, 0.608, 0.544});
    EXPECT_GE(published.count(), 3);
}

TEST(AudioLevelProvider, theTimerTicksTwentyTimesASecondWhileMonitoring)
{
    Meter meter;
    AudioLevelProvider& provider = meter.provider;
    provider.startMonitoring();
    provider.ingestLevel(0.5f);
    EXPECT_TRUE(QTest::qWaitFor([&] { return provider.dotLevels()[9] > 0; }, 2000));
    provider.stopMonitoring();
    EXPECT_FALSE(provider.isMonitoring());
    EXPECT_EQ(AudioLevelProvider::tickMs, 50);
}

TEST(AudioLevelProvider, monitoringReceivesTheRecordersLevelsAndStopDisconnectsThem)
{
    Meter meter;
    AudioLevelProvider& provider = meter.provider;
    ASSERT_TRUE(meter.recorder.startRecording().ok());
    provider.startMonitoring();
    ASSERT_TRUE(meter.recorder.onAudioLevel);

    std::vector<float> loud(4096 * 2, 0.3f);
    meter.input.feed(loud); // level 1
    provider.updateDots();
    EXPECT_DOUBLE_EQ(provider.currentLevel(), 0.8);

    meter.input.feed(loud); // kept, then dropped by the stop
    provider.stopMonitoring();
    EXPECT_FALSE(meter.recorder.onAudioLevel);
    EXPECT_EQ(provider.currentLevel(), 0.0);
    provider.startMonitoring();
    provider.updateDots();
    EXPECT_EQ(provider.currentLevel(), 0.0);
}

// The recorder keeps its levels for the meter's tick instead of waking the main thread for each: the
// tick takes all of them, in order, so the peak and the shown level are those of one level at a time.
TEST(AudioLevelProvider, aTickIngestsEveryLevelMeasuredSinceTheLastOneInOrder)
{
    Meter meter;
    AudioLevelProvider& provider = meter.provider;
    ASSERT_TRUE(meter.recorder.startRecording().ok());
    provider.startMonitoring();

    // 0.05 s of 48 kHz stereo each: levels 1, 0.5 and 0.25 (RMS 0.15, 0.075, 0.0375).
    for (const float value : {0.15f, 0.075f, 0.0375f})
        meter.input.feed(std::vector<float>(2400 * 2, value));
    QCoreApplication::processEvents();
    EXPECT_EQ(provider.currentLevel(), 0.0) << "no level reaches the main thread before the tick";

    QSignalSpy shown(&provider, &AudioLevelProvider::currentLevelChanged);
    provider.updateDots();
    ASSERT_EQ(shown.count(), 3);
    EXPECT_DOUBLE_EQ(shown[0][0].toDouble(), 0.8);
    EXPECT_NEAR(shown[1][0].toDouble(), 0.5 / 0.995 * 0.8, 1e-6);
    const double last = 0.25 / (0.995 * 0.995) * 0.8;
    EXPECT_NEAR(shown[2][0].toDouble(), last, 1e-6);
    expectRow(provider.dotLevels(), {0, 0, 0, 0, 0, 0, 0, 0, 0.19 * last, 0.68 * last});

    // The next tick finds none new: the row moves on with the same level.
    provider.updateDots();
    EXPECT_EQ(shown.count(), 3);
    expectRow(provider.dotLevels(), {0, 0, 0, 0, 0, 0, 0, 0.21 * last, 0.57 * last, 0.68 * last});
}

TEST(AudioLevelProvider, stopLetsTheDotsFallToZeroOverAnEaseOutOf300Ms)
{
    Meter meter;
    AudioLevelProvider& provider = meter.provider;
    provider.startMonitoring();
    provider.ingestLevel(0.5f);
    for (int i = 0; i < 10; ++i)
        provider.updateDots();
    const QList<double> before = provider.dotLevels();
    ASSERT_DOUBLE_EQ(before[5], 0.8);

    provider.stopMonitoring();
    QVariantAnimation& fall = provider.dotFall();
    EXPECT_EQ(fall.duration(), 300);
    fall.pause(); // the test moves its time
    double previous = 0.8;
    for (int ms : {0, 30, 75, 150, 225, 299}) {
        SCOPED_TRACE(ms);
        fall.setCurrentTime(ms);
        const double shown = provider.dotLevels()[5];
        EXPECT_LE(shown, previous);
        previous = shown;
        for (int i = 0; i < 10; ++i) // every dot keeps its share of the way down
            EXPECT_NEAR(provider.dotLevels()[i], before[i] * shown / 0.8, 1e-9);
    }
    fall.setCurrentTime(150);
    // Ease-out: more than half the way is done at half the time.
    EXPECT_LT(provider.dotLevels()[5], 0.8 * 0.35);
    fall.setCurrentTime(300);
    expectRow(provider.dotLevels(), zeros);

    // A new start sets the dots to zero at once and stops a running fall.
    provider.startMonitoring();
    provider.ingestLevel(0.5f);
    provider.updateDots();
    provider.stopMonitoring();
    provider.startMonitoring();
    EXPECT_EQ(fall.state(), QAbstractAnimation::Stopped);
    expectRow(provider.dotLevels(), zeros);
}

TEST(AudioLevelProvider, theFallEndsAtZeroOnTheRealClock)
{
    Meter meter;
    AudioLevelProvider& provider = meter.provider;
    provider.startMonitoring();
    provider.ingestLevel(0.5f);
    provider.updateDots();
    provider.stopMonitoring();
    EXPECT_TRUE(QTest::qWaitFor([&] { return provider.dotLevels() == zeros; }, 2000));
}
