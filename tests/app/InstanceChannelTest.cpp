#include "app/InstanceChannel.h"

#include "engine/Log.h"
#include "tests/app/InstancePeerProcess.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Request = InstanceChannel::Request;
using Delivery = InstanceChannel::Delivery;

namespace {

const QUrl callback(QStringLiteral("vumo://auth?state=S1&id_token=idtoken-1&user=%7B%22name%22%3A%7B%7D%7D"));
const QString dropped = QStringLiteral("🎙️ [Vumo Mac] Dropped a message on the instance channel: ");

mode_t modeOf(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

class InstanceChannelTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (const QString& line : log.lines())
            EXPECT_FALSE(line.contains(QLatin1String("idtoken-"))) << "a token was logged: " << line.toStdString();
    }

    // This process as the running instance.
    std::unique_ptr<InstanceChannel> runHere()
    {
        auto channel = std::make_unique<InstanceChannel>(folder);
        EXPECT_EQ(channel->claim(), InstanceChannel::Role::running);
        EXPECT_TRUE(channel->listen());
        received = std::make_unique<QSignalSpy>(channel.get(), &InstanceChannel::requestReceived);
        return channel;
    }
    Request receivedAt(qsizetype index) const { return received->at(index).at(0).value<Request>(); }

    TempDir dir;
    const QString folder = dir.path() + QStringLiteral("/vumo");
    LogCapture log;
    std::unique_ptr<QSignalSpy> received;
};

} // namespace

TEST(InstanceChannelMessages, encodeAndDecode)
{
    for (const Request& request : {Request{}, Request{Request::Kind::openURL, callback}}) {
        const QByteArray line = InstanceChannel::encode(request);
        ASSERT_TRUE(line.endsWith('\n'));
        EXPECT_EQ(line.count('\n'), 1);
        EXPECT_EQ(InstanceChannel::decode(line.chopped(1)), request);
    }
    EXPECT_EQ(InstanceChannel::encode(Request{}), QByteArray("{\"request\":\"activate\"}\n"));
}

TEST(InstanceChannelMessages, onlyTheKnownFormsDecode)
{
    const QList<QByteArray> unknown{
        "",
        "activate",
        "[\"activate\"]",
        "{\"request\":\"Activate\"}",
        "{\"request\":\"activate\",\"extra\":1}",
        "{\"request\":\"quit\"}",
        "{\"request\":\"open\"}",
        "{\"request\":\"open\",\"url\":5}",
        "{\"request\":\"open\",\"url\":\"https://example.com/?id_token=x\"}",
        "{\"request\":\"open\",\"url\":\"file:///etc/passwd\"}",
        "{\"request\":\"open\",\"url\":\"vumo://a b\"}",
        "{\"request\":\"open\",\"url\":\"\"}",
        "{\"request\":\"open\",\"url\":\"vumo://auth\",\"exec\":\"sh\"}",
        "{\"request\":\"open\",\"url\":\"vumo://auth\"} trailing",
    };
    for (const QByteArray& line : unknown) {
        SCOPED_TRACE(line.constData());
        EXPECT_EQ(InstanceChannel::decode(line), std::nullopt);
    }
}

TEST(InstanceChannelMessages, theRequestOfAStart)
{
    struct Case
    {
        const char* name;
        QStringList arguments;
        Request expected;
    };
    const QList<Case> cases{
        {"plain", {}, Request{}},
        {"callback", {callback.toString()}, Request{Request::Kind::openURL, callback}},
        {"callbackAfterAnOption",
         {QStringLiteral("--verbose"), callback.toString()},
         Request{Request::Kind::openURL, callback}},
        {"upperCaseScheme",
         {QStringLiteral("VUMO://auth?state=S")},
         Request{Request::Kind::openURL, QUrl(QStringLiteral("vumo://auth?state=S"))}},
        {"otherScheme", {QStringLiteral("https://example.com/")}, Request{}},
        {"aPath", {QStringLiteral("/tmp/file")}, Request{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InstanceChannel::requestFromArguments(c.arguments), c.expected);
    }
}

TEST_F(InstanceChannelTest, aSecondStartHandsItsRequestToTheRunningOneAndEnds)
{
    auto channel = runHere();
    struct Case
    {
        QStringList arguments;
        Request expected;
    };
    for (const Case& c :
         {Case{{callback.toString()}, Request{Request::Kind::openURL, callback}}, Case{{}, Request{}}}) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        received->clear();
        QElapsedTimer elapsed;
        elapsed.start();
        InstancePeerProcess second(QStringList{QStringLiteral("start"), folder} + c.arguments);
        EXPECT_EQ(second.nextLine(), QStringLiteral("second sent"));
        ASSERT_TRUE(second.finished());
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_LT(elapsed.elapsed(), 3000) << "a second start must end at once";
        ASSERT_TRUE(QTest::qWaitFor([&] { return received->count() == 1; }, 5000));
        EXPECT_EQ(receivedAt(0), c.expected);
    }
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(InstanceChannelTest, anotherProcessRunsAsTheInstanceAndHearsThisOne)
{
    InstancePeerProcess instance({QStringLiteral("start"), folder});
    ASSERT_EQ(instance.nextLine(), QStringLiteral("running"));
    InstanceChannel second(folder);
    ASSERT_EQ(second.claim(), InstanceChannel::Role::second);
    ASSERT_EQ(second.send({Request::Kind::openURL, callback}), Delivery::taken);
    EXPECT_EQ(instance.nextLine(), QStringLiteral("open ") + callback.toString(QUrl::FullyEncoded));
}

TEST_F(InstanceChannelTest, writersThatAreNotThisProgramChangeNothing)
{
    auto channel = runHere();
    struct Case
    {
        const char* kind;
        QString reason;
    };
    const QList<Case> cases{
        {"garbage", QStringLiteral("not a known request")},
        {"oversized", QStringLiteral("longer than 16384 bytes")},
        {"unknown", QStringLiteral("not a known request")},
        {"otherScheme", QStringLiteral("not a known request")},
        {"extraMember", QStringLiteral("not a known request")},
        {"half", QStringLiteral("incomplete")},
        {"silent", QStringLiteral("incomplete")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        LogCapture lines;
        InstancePeerProcess writer({QStringLiteral("raw"), channel->socketPath(), QString::fromLatin1(c.kind)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !lines.lines().isEmpty(); }, 8000));
        EXPECT_EQ(lines.lines(), QStringList{dropped + c.reason});
        ASSERT_TRUE(writer.finished());
        EXPECT_EQ(writer.exitCode(), 0);
    }
    EXPECT_EQ(received->count(), 0);

    // The channel still serves the program.
    InstancePeerProcess second({QStringLiteral("start"), folder, callback.toString()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return received->count() == 1; }, 5000));
    EXPECT_EQ(receivedAt(0).url, callback);
}

TEST_F(InstanceChannelTest, theSocketIsAFileInAFolderOfThisUsersAlone)
{
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::setPermissions(folder,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther));
    auto channel = runHere();
    const mode_t folderMode = modeOf(folder);
    EXPECT_TRUE(S_ISDIR(folderMode));
    EXPECT_EQ(folderMode & 0777, 0700u); // tightened
    const mode_t socketMode = modeOf(channel->socketPath());
    EXPECT_TRUE(S_ISSOCK(socketMode)) << "the socket is a file, not in the abstract namespace";
    EXPECT_EQ(socketMode & 077, 0u);
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, ::getuid());
}

TEST_F(InstanceChannelTest, aFolderThatIsALinkIsNotUsed)
{
    const QString elsewhere = dir.path() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    InstanceChannel channel(folder);
    EXPECT_EQ(channel.claim(), InstanceChannel::Role::unavailable);
    EXPECT_FALSE(channel.listen());
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST_F(InstanceChannelTest, aCrashedInstanceIsTakenOver)
{
    {
        InstancePeerProcess crashed({QStringLiteral("start"), folder});
        ASSERT_EQ(crashed.nextLine(), QStringLiteral("running"));
        crashed.crash();
    }
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/instance"))); // its socket is left behind
    auto channel = runHere();
    InstancePeerProcess second({QStringLiteral("start"), folder, callback.toString()});
    EXPECT_EQ(second.nextLine(), QStringLiteral("second sent"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return received->count() == 1; }, 5000));
}

TEST_F(InstanceChannelTest, aLockNobodyHoldsIsTakenOverWhateverItHolds)
{
    struct Case
    {
        const char* name;
        QByteArray content;
    };
    const QList<Case> cases{
        {"empty", {}}, // a start killed between making the file and writing it
        {"garbage", QByteArray("\x00\xff\x01 no lock\n", 12)},
        {"anotherHost", "4242\nvumo\nanother-host\n"},
    };
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile lock(folder + QStringLiteral("/instance.lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(lock.write(c.content), c.content.size());
        lock.close();
        auto channel = runHere();
        EXPECT_EQ(InstanceChannel(folder).claim(), InstanceChannel::Role::second) << "and held now";
    }
}

TEST_F(InstanceChannelTest, aStartKilledAtAnyMomentLeavesTheWayFree)
{
    // The kill lands before the lock file exists, between making and writing it, or once it is held.
    for (int delay = 0; delay <= 40; delay += 2) {
        SCOPED_TRACE(delay);
        {
            InstancePeerProcess killed({QStringLiteral("start"), folder});
            QThread::msleep(ulong(delay));
            killed.crash();
        }
        EXPECT_EQ(InstanceChannel(folder).claim(), InstanceChannel::Role::running);
    }
}

TEST_F(InstanceChannelTest, anInstanceThatWasClosedLeavesTheWayFree)
{
    runHere().reset();
    auto channel = runHere();
    EXPECT_TRUE(channel);
}

TEST_F(InstanceChannelTest, anInstanceThatDoesNotListenIsNotReached)
{
    InstancePeerProcess holder({QStringLiteral("hold"), folder});
    ASSERT_EQ(holder.nextLine(), QStringLiteral("holding"));
    InstanceChannel second(folder);
    ASSERT_EQ(second.claim(), InstanceChannel::Role::second);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(second.send({}, 300ms), Delivery::unreachable);
    EXPECT_LT(elapsed.elapsed(), 2000);
}
