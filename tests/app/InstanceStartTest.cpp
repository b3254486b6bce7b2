#include "app/InstanceStart.h"

#include "account/AuthManager.h"
#include "engine/Log.h"
#include "platform/qt/BrowserWebAuthSession.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSettings.h"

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
    BrowserWebAuthSession webAuth{[this](const QUrl& url) {
        opened.append(url);
        return true;
    }};
    FakeSecretStore secrets;
    QNetworkAccessManager network;
    // No service behind it: an exchange ends at once, which is all these tests need to see.
    AuthManager auth{{secrets, settings, network, webAuth, QStringLiteral("http://example.com")}};
    LogCapture log;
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
