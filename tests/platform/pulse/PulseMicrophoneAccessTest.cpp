#include "platform/pulse/PulseMicrophoneAccess.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestPulseServer.h"

#include <QLocalServer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

namespace {

using Status = MicrophoneAccess::Status;

// The answers of requestAccess, which may come on libpulse's thread.
struct Answers
{
    std::function<void(bool)> record()
    {
        return [this](bool granted) {
            this->granted = granted;
            ++count;
        };
    }
    [[nodiscard]] bool waitForOne()
    {
        return QTest::qWaitFor([this] { return count > 0; }, 5000);
    }
    std::atomic<int> count = 0;
    std::atomic<bool> granted = false;
};

[[nodiscard]] bool waitForStatus(PulseMicrophoneAccess& access, Status expected)
{
    return QTest::qWaitFor([&] { return access.status() == expected; }, 5000);
}

} // namespace

TEST(PulseMicrophoneAccess, isAuthorizedOnlyWhenTheServerHasAnInputSource)
{
    struct Case
    {
        const char* name;
        QByteArray server;
        QByteArray source;
        Status expected;
    };
    QList<Case> cases{{"noServer", TestPulseServer::noServer, {}, Status::denied}};
    if (!TestPulseServer::address().isEmpty()) {
        cases.append({"defaultSource", TestPulseServer::address(), {}, Status::authorized});
        cases.append({"monitorOnly", TestPulseServer::address(), "vumo_speaker.monitor", Status::denied});
        cases.append({"unknownSource", TestPulseServer::address(), "vumo_no_such_source", Status::denied});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PulseMicrophoneAccess access({c.server, c.source});
        Answers answers;
        access.requestAccess(answers.record());
        ASSERT_TRUE(answers.waitForOne());
        QTest::qWait(0);
        EXPECT_EQ(answers.count, 1);
        EXPECT_EQ(answers.granted, c.expected == Status::authorized);
        if (c.expected == Status::authorized)
            EXPECT_EQ(access.status(), Status::authorized);
        else
            EXPECT_NE(access.status(), Status::authorized);
    }
}

TEST(PulseMicrophoneAccess, followsASourceAsItIsUnloadedAndLoadedAgain)
{
    VUMO_REQUIRE_TEST_PULSE_SERVER();
    const QString sourceName = QStringLiteral("vumo_followed_%1").arg(QCoreApplication::applicationPid());
    const QStringList loadSource{"load-module", "module-remap-source", "source_name=" + sourceName,
                                 "master=vumo_speaker.monitor"};
    std::optional<QString> module = TestPulseServer::pactl(loadSource);
    ASSERT_TRUE(module && !module->isEmpty());
    PulseMicrophoneAccess access({TestPulseServer::address(), sourceName.toUtf8()});
    ASSERT_TRUE(waitForStatus(access, Status::authorized));

    ASSERT_TRUE(TestPulseServer::pactl({"unload-module", *module}));
    EXPECT_TRUE(waitForStatus(access, Status::denied));

    module = TestPulseServer::pactl(loadSource);
    ASSERT_TRUE(module && !module->isEmpty());
    EXPECT_TRUE(waitForStatus(access, Status::authorized));
    TestPulseServer::pactl({"unload-module", *module});
}

TEST(PulseMicrophoneAccess, followsTheServersDefaultSource)
{
    VUMO_REQUIRE_TEST_PULSE_SERVER();
    TestPulseServer::PrivateServer server;
    ASSERT_TRUE(server.running());
    PulseMicrophoneAccess access({server.address(), {}});
    ASSERT_TRUE(waitForStatus(access, Status::authorized));

    ASSERT_TRUE(server.pactl({"set-default-source", "speaker.monitor"}));
    EXPECT_TRUE(waitForStatus(access, Status::denied));
    ASSERT_TRUE(server.pactl({"set-default-source", "microphone"}));
    EXPECT_TRUE(waitForStatus(access, Status::authorized));
}

TEST(PulseMicrophoneAccess, aServerThatStopsOrGoesAwayIsNeverWaitedFor)
{
    VUMO_REQUIRE_TEST_PULSE_SERVER();
    TestPulseServer::PrivateServer server;
    ASSERT_TRUE(server.running());
    PulseMicrophoneAccess access({server.address(), {}});
    ASSERT_TRUE(waitForStatus(access, Status::authorized));

    // A frozen server answers nothing: asking it would wait for the time-out and then say denied.
    server.freeze();
    EXPECT_EQ(access.status(), Status::authorized);

    server.stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return access.status() == Status::denied; }, 5000));
    Answers answers;
    access.requestAccess(answers.record());
    ASSERT_TRUE(answers.waitForOne());
    EXPECT_FALSE(answers.granted);
}

TEST(PulseMicrophoneAccess, aServerThatNeverAnswersCountsAsNoMicrophoneWithoutBlocking)
{
    TempDir dir;
    QLocalServer silent; // accepts connections and never says a word
    ASSERT_TRUE(silent.listen(dir.filePath("native")));
    PulseMicrophoneAccess access({"unix:" + dir.filePath("native").toUtf8(), {}});

    EXPECT_EQ(access.status(), Status::notDetermined); // answered at once, not after the time-out
    Answers answers;
    access.requestAccess(answers.record());
    EXPECT_EQ(answers.count, 0);
    ASSERT_TRUE(answers.waitForOne()); // the time-out
    EXPECT_FALSE(answers.granted);
}

TEST(PulseMicrophoneAccess, aRequestStillWaitingIsAnsweredWhenTheAccessGoes)
{
    TempDir dir;
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(dir.filePath("native")));
    Answers answers;
    {
        PulseMicrophoneAccess access({"unix:" + dir.filePath("native").toUtf8(), {}});
        access.requestAccess(answers.record());
    }
    EXPECT_EQ(answers.count, 1);
    EXPECT_FALSE(answers.granted);
}
