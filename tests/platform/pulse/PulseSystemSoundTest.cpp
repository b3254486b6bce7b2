#include "platform/pulse/PulseSystemSound.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestPulseServer.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(PulseSystemSound, theThreeSoundsAreBuiltInAndPlayOnTheServer)
{
    for (const char* name : {"Tink", "Pop", "Funk"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/sounds/") + name + QStringLiteral(".wav")));
    }
    VUMO_REQUIRE_TEST_PULSE_SERVER();
    PulseSystemSound sounds(QStringLiteral(":/sounds"), TestPulseServer::address());
    for (const char* name : {"Tink", "Pop", "Funk"}) {
        const int before = sounds.playedCount();
        sounds.play(QString::fromLatin1(name));
        EXPECT_EQ(sounds.playedCount(), before) << "play returns before the sound has ended";
        ASSERT_TRUE(sounds.waitUntilIdle(5000));
    }
    EXPECT_EQ(sounds.playedCount(), 3) << "each sound after an idle worker plays on a new connection";
}

TEST(PulseSystemSound, missingSoundsAndAMissingServerPlayNothing)
{
    TempDir dir;
    QFile broken(dir.filePath("Broken.wav"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("RIFF not really");
    broken.close();
    QFile::copy(":/sounds/Pop.wav", dir.filePath("Pop.wav"));

    {
        PulseSystemSound noServer(dir.path(), TestPulseServer::noServer);
        noServer.play("Pop");
        ASSERT_TRUE(noServer.waitUntilIdle(5000));
        EXPECT_EQ(noServer.playedCount(), 0);
    }
    VUMO_REQUIRE_TEST_PULSE_SERVER();
    PulseSystemSound sounds(dir.path(), TestPulseServer::address());
    for (const char* name : {"Tink", "Broken", "../sounds/Pop", "", "Pop"})
        sounds.play(QString::fromLatin1(name));
    ASSERT_TRUE(sounds.waitUntilIdle(5000));
    EXPECT_EQ(sounds.playedCount(), 1) << "only Pop is there";
}

TEST(PulseSystemSound, aBurstOfRequestsIsCutToTheLastFewAndDestructionDoesNotWait)
{
    VUMO_REQUIRE_TEST_PULSE_SERVER();
    auto sounds = std::make_unique<PulseSystemSound>(QStringLiteral(":/sounds"), TestPulseServer::address());
    for (int i = 0; i < 1000; ++i)
        sounds->play("Pop");
    ASSERT_TRUE(sounds->waitUntilIdle(10000));
    EXPECT_LE(sounds->playedCount(), 1 + PulseSystemSound::maxQueued);
    for (int i = 0; i < 1000; ++i)
        sounds->play("Funk");
    sounds.reset(); // drops the queue
}

TEST(PulseSystemSound, theServerConnectionLastsOnlyWhileSoundsAreQueued)
{
    VUMO_REQUIRE_TEST_PULSE_SERVER();
    TestPulseServer::PrivateServer server;
    ASSERT_TRUE(server.running());
    const auto vumoClients = [&server] {
        return server.pactl({"list", "clients"})
            .value_or(QString())
            .count(QStringLiteral("application.name = \"Vumo\""));
    };
    PulseSystemSound sounds(QStringLiteral(":/sounds"), server.address());
    // An idle null sink may take longer to drain a stream than a sound waits, so this server only shows
    // the connections; the shared server, whose sink always plays, shows each sound playing anew.
    for (const char* name : {"Tink", "Pop", "Funk"}) {
        SCOPED_TRACE(name);
        sounds.play(QString::fromLatin1(name));
        ASSERT_TRUE(sounds.waitUntilIdle(5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return vumoClients() == 0; }, 2000))
            << "the connection is given back once nothing is queued";
    }
    const int played = sounds.playedCount();
    server.stop();
    sounds.play("Pop");
    ASSERT_TRUE(sounds.waitUntilIdle(5000)) << "a server gone between sounds plays nothing and stops nothing";
    EXPECT_EQ(sounds.playedCount(), played);
}
