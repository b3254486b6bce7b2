#include "app/InstanceStart.h"

#include "account/AuthManager.h"
#include "engine/Log.h"
#include "platform/qt/BrowserWebAuthSession.h"
#include "tests/app/InstancePeerProcess.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSettings.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using Request = InstanceChannel::Request;

const QString ignoredLine = QStringLiteral("🔑 [Auth] Ignored a sign-in callback: no sign-in is waiting for one");
const QString exchangingLine = QStringLiteral("🔑 [Auth] Got Apple id_token, exchanging via /api/auth/apple...");

class InstanceStartTest : public testing::Test, protected TestSettings
{
protected:
    Request callbackWithState(const QString& state) const
    {
        return {Request::Kind::openURL,
                QUrl(QStringLiteral("vumo://auth?state=") + state + QStringLiteral("&id_token=idtoken-1"))};
    }
    QString pageState() const { return QUrlQuery(opened.value(0)).queryItemValue(QStringLiteral("state")); }

    QList<QUrl> opened;
    BrowserWebAuthSession webAuth{[this](const QUrl& url, const auto&) {
        opened.append(url);
        return true;
    }};
    FakeSecretStore secrets;
    QNetworkAccessManager network;
    // No service behind it: an exchange ends at once, which is all these tests need to see.
    AuthManager auth{{secrets, settings, [this]() -> QNetworkAccessManager& { return network; }, webAuth,
                      QStringLiteral("http://example.com")}};
    LogCapture log;
};

// The program itself as a later start, on its own runtime and settings folders. Every start here ends
// before it would need a display, and none is there: going on shows as the line that says so.
class ProgramStartTest : public testing::Test
{
protected:
    ProgramStartTest()
    {
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    struct Ending
    {
        int exitCode = -1;
        QStringList lines;
    };
    Ending start(const QStringList& arguments = {}) const
    {
        QProcess vumo;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("VUMO_CONFIG_DIR"), dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("DISPLAY"));
        vumo.setProcessEnvironment(environment);
        vumo.setProcessChannelMode(QProcess::MergedChannels);
        vumo.start(QStringLiteral(VUMO_PROGRAM), arguments);
        if (!vumo.waitForFinished(20000)) {
            vumo.kill();
            vumo.waitForFinished();
            return {};
        }
        return {vumo.exitStatus() == QProcess::NormalExit ? vumo.exitCode() : -1,
                QString::fromUtf8(vumo.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)};
    }

    TempDir dir;
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    const QString folder = runtime + QStringLiteral("/vumo");
};

} // namespace

TEST_F(InstanceStartTest, aCallbackGoesToTheWaitingSignIn)
{
    auth.signInWithApple();
    ASSERT_EQ(opened.size(), 1);
    InstanceStart::handle(callbackWithState(pageState()), webAuth, auth);
    EXPECT_FALSE(webAuth.isWaiting());
    EXPECT_EQ(log.lines().value(0), exchangingLine);
}

TEST_F(InstanceStartTest, aCallbackNoSignInWaitsForIsTurnedAway)
{
    InstanceStart::handle(callbackWithState(QStringLiteral("S")), webAuth, auth);
    EXPECT_EQ(log.lines(), QStringList{ignoredLine});
}

TEST_F(InstanceStartTest, aPlainStartIsLoggedAndReopensTheMainWindow)
{
    int reopened = 0;
    InstanceStart::handle(Request{}, webAuth, auth, [&] { ++reopened; });
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("🎙️ [Vumo Mac] Another start asked for the main window")});
    EXPECT_EQ(reopened, 1);
    InstanceStart::handle(callbackWithState(QStringLiteral("S")), webAuth, auth, [&] { ++reopened; });
    EXPECT_EQ(reopened, 1) << "a sign-in callback opens no window";
}

TEST_F(InstanceStartTest, theInstanceTurnsAwayItsOwnURLAndServesLaterStarts)
{
    QByteArray program("vumo");
    QByteArray url("vumo://auth?state=S&id_token=idtoken-1");
    char* argv[] = {program.data(), url.data()};
    InstanceStart start(2, argv, dir.path() + QStringLiteral("/vumo"));
    EXPECT_EQ(start.request(), callbackWithState(QStringLiteral("S")));
    ASSERT_EQ(start.handOverToRunningInstance(), std::nullopt);
    start.serve(webAuth, auth);
    EXPECT_EQ(log.lines(), QStringList{ignoredLine});

    auth.signInWithApple();
    QProcess later;
    later.start(
        QStringLiteral(VUMO_INSTANCE_PEER),
        {QStringLiteral("start"), dir.path() + QStringLiteral("/vumo"), callbackWithState(pageState()).url.toString()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains(exchangingLine); }, 10000));
    ASSERT_TRUE(later.state() == QProcess::NotRunning || later.waitForFinished());
    EXPECT_EQ(later.readAllStandardOutput().trimmed(), QByteArray("second sent"));
}

TEST_F(ProgramStartTest, aLaterStartEndsWellOnlyWhenTheInstanceTookItsRequest)
{
    struct Case
    {
        const char* name;
        const char* instance; // the peer's mode
        QStringList arguments;
        int exitCode;
        QStringList lines;
    };
    const QString tooLong = QStringLiteral("vumo://auth?state=S&id_token=idtoken-") + QString(17000, QLatin1Char('x'));
    const QList<Case> cases{
        {"taken", "start", {}, 0, {}},
        {"tooLong",
         "start",
         {tooLong},
         1,
         {QStringLiteral("🎙️ [Vumo Mac] This start's request is longer than the running instance takes (16384 "
                         "bytes); this start ends")}},
        {"quitting",
         "quitting",
         {},
         1,
         {QStringLiteral("🎙️ [Vumo Mac] Another instance runs but did not take this start's request (it may be "
                         "quitting); this start ends")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstancePeerProcess instance({QString::fromLatin1(c.instance), folder});
        ASSERT_FALSE(instance.nextLine().isEmpty());
        const Ending ending = start(c.arguments);
        EXPECT_EQ(ending.exitCode, c.exitCode);
        EXPECT_EQ(ending.lines, c.lines);
        EXPECT_EQ(instance.nextLine(500), c.exitCode == 0 ? QStringLiteral("activate") : QString());
    }
}

TEST_F(ProgramStartTest, aStartWhoseFolderIsNotSafeSaysSoAndEnds)
{
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QList<std::pair<const char*, std::function<bool()>>> cases{
        {"aLink", [&] { return QFile::link(elsewhere, folder); }},
        {"aFile",
         [&] {
             QFile file(folder);
             return file.open(QIODevice::WriteOnly);
         }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        QFile::remove(folder);
        ASSERT_TRUE(make());
        const Ending ending = start();
        EXPECT_EQ(ending.exitCode, 1);
        EXPECT_EQ(
            ending.lines,
            QStringList({QStringLiteral("🎙️ [Vumo Mac] No instance channel: ") + folder
                             + QStringLiteral(" is not a folder of this user's alone"),
                         QStringLiteral("🎙️ [Vumo Mac] Without the instance channel another instance could be "
                                        "running; this start ends")}));
    }
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}
