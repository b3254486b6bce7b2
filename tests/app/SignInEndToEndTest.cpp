// Sign-in end to end on the test display and the test Secret Service, through the desktop's own path:
// the running instance opens the sign-in page with xdg-open, the "browser" (a script named by
// $BROWSER) answers with a vumo: URL through xdg-open, the desktop starts our scheme handler (the real
// `vumo`, from the .desktop file the install script wrote), which hands the URL to the running
// instance and ends; the instance exchanges the token with the stand-in service, keeps the session in
// the Secret Service, shows the user and runs the full sync.
#include "account/AuthManager.h"
#include "account/SyncManager.h"
#include "engine/Settings.h"
#include "platform/Defaults.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RequiredService.h"
#include "tests/support/StandInService.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int waitMs = 20000;

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeScript(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    file.close();
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The user's browser: it checks that it was sent to Apple's sign-in page as the program must send it,
// then does what the service's callback page does after Apple's answer: it opens the vumo: URL.
QString browserScript(const QString& work, const QString& serviceUrl)
{
    return QStringLiteral(R"sh(#!/bin/sh
printf '%s\n' "$1" >"WORK/opened"
case "$1" in
"https://appleid.apple.com/auth/authorize?client_id=com.quenmark.vumo.web&redirect_uri=SERVICE/api/auth/apple/callback&response_type=code%20id_token&scope=name%20email&response_mode=form_post&state="*) ;;
*) exit 1 ;;
esac
state=${1##*&state=}
started=$(date +%s%N)
xdg-open "vumo://auth?state=$state&id_token=idtoken-e2e&user=%7B%22name%22%3A%7B%22firstName%22%3A%22Kari%22%7D%7D" >"WORK/handler.out" 2>&1
status=$?
printf '%s %s\n' "$status" "$(( ($(date +%s%N) - started) / 1000000 ))" >"WORK/handler.status"
)sh")
        .replace(QStringLiteral("WORK"), work)
        .replace(QStringLiteral("SERVICE"), serviceUrl);
}

class Instance
{
public:
    Instance(const QProcessEnvironment& environment, const QStringList& arguments)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(VUMO_ACCOUNT_PAGE_INSTANCE), arguments);
    }
    ~Instance() { stop(); }

    [[nodiscard]] bool ended(int ms)
    {
        return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(ms);
    }
    // Ends the instance and returns every line it logged.
    QStringList stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished();
            }
        }
        m_output += QString::fromUtf8(m_process.readAll());
        return m_output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QProcess m_process;
    QString m_output;
};

// A desktop of its own in a temporary folder, on the test display and Secret Service, with `vumo`
// installed as the handler of vumo: addresses and `browserScript` as the user's browser ($BROWSER, no
// https handler registered).
class SignInEndToEnd : public testing::Test
{
protected:
    void SetUp() override
    {
        const QString display = qEnvironmentVariable("VUMO_TEST_DISPLAY");
        const QString bus = qEnvironmentVariable("VUMO_TEST_DBUS_ADDRESS");
        VUMO_REQUIRE_SERVICE(!display.isEmpty() && !bus.isEmpty(),
                             "needs the test display and Secret Service (scripts/with-services.sh)");
        for (const char* folder : {"data", "config", "share", "home", "settings", "runtime"})
            ASSERT_TRUE(QDir().mkpath(work + QLatin1Char('/') + QLatin1String(folder)));
        // The system's applications stay out of reach (a browser installed here must not open), its icons not.
        ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/icons"), work + QStringLiteral("/share/icons")));
        ASSERT_TRUE(QFile::setPermissions(work + QStringLiteral("/runtime"),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QDir().mkpath(QStringLiteral(VUMO_SCREENSHOT_DIR));

        for (const char* variable : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                     "GNOME_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY", "DEFAULT_BROWSER"})
            environment.remove(QString::fromLatin1(variable));
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        environment.insert(QStringLiteral("HOME"), work + QStringLiteral("/home"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), work + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), work + QStringLiteral("/share"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), work + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), work + QStringLiteral("/runtime"));
        environment.insert(QStringLiteral("VUMO_CONFIG_DIR"), work + QStringLiteral("/settings"));
        environment.insert(QStringLiteral("VUMO_SERVICE_URL"), service.baseUrl());
        environment.insert(QStringLiteral("BROWSER"), work + QStringLiteral("/browser.sh"));

        QProcess install;
        install.setProcessEnvironment(environment);
        install.setProcessChannelMode(QProcess::ForwardedChannels);
        install.start(QStringLiteral("bash"), {QStringLiteral(VUMO_SOURCE_DIR "/scripts/install-desktop-files.sh"),
                                               QStringLiteral(VUMO_PROGRAM)});
        ASSERT_TRUE(install.waitForFinished(30000));
        ASSERT_EQ(install.exitCode(), 0);
    }

    void useBrowser(const QString& script)
    {
        ASSERT_TRUE(writeScript(work + QStringLiteral("/browser.sh"), script));
    }

    // A fresh path in the screenshot folder.
    static QString screenshotPath(const char* name)
    {
        const QString path = QStringLiteral(VUMO_SCREENSHOT_DIR "/") + QLatin1String(name);
        QFile::remove(path);
        return path;
    }

    TempDir dir;
    const QString work = dir.path();
    StandInService service;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

} // namespace

TEST_F(SignInEndToEnd, throughTheBrowserAndTheSchemeHandler)
{
    const QString screenshot = screenshotPath("account-after-sign-in-xvfb.png");
    service.script("POST", AuthManager::exchangePath,
                   {.body = R"({"token":"tok-e2e","user":{"id":"u-e2e","email":"kari@example.no","name":"Kari"}})"});
    service.script("GET", SyncManager::dictionaryPath, {.body = R"({"words":["fjord"],"deletedWords":[]})"});
    service.script("PUT", SyncManager::dictionaryPath, {.body = "{}"});
    service.script("GET", SyncManager::snippetsPath, {.body = R"({"snippets":[]})"});
    service.script("PUT", SyncManager::snippetsPath, {.body = "{}"});
    service.script("GET", SyncManager::statsPath, {.body = R"({"totalWords":0,"totalSessions":0})"});
    service.script("POST", "/api/auth/me", {.status = 500});
    {
        Defaults standard(Defaults::standardDomain, work + QStringLiteral("/settings"));
        Defaults keyboard(Defaults::hiToolboxDomain, work + QStringLiteral("/settings"));
        Settings(standard, keyboard).setDictionaryWords({QStringLiteral("båt")});
    }

    useBrowser(browserScript(work, service.baseUrl()));

    Instance instance(environment, {QStringLiteral("--press-sign-in"), QStringLiteral("--screenshot=") + screenshot});
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(screenshot); }, waitMs))
        << instance.stop().join('\n').toStdString();
    const QStringList lines = instance.stop();

    // The page the browser was sent to, byte for byte.
    const QString opened = readText(work + QStringLiteral("/opened")).trimmed();
    const QRegularExpression page(
        QStringLiteral("^https://appleid\\.apple\\.com/auth/authorize\\?client_id=com\\.quenmark\\.vumo\\.web"
                       "&redirect_uri=")
        + QRegularExpression::escape(service.baseUrl())
        + QStringLiteral(
            "/api/auth/apple/callback&response_type=code%20id_token&scope=name%20email"
            "&response_mode=form_post&state=[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(page.match(opened).hasMatch()) << opened.toStdString();

    // The scheme handler handed the URL over and ended; it printed nothing of the token.
    const QStringList handler = readText(work + QStringLiteral("/handler.status")).split(QLatin1Char(' '));
    ASSERT_EQ(handler.size(), 2);
    EXPECT_EQ(handler.at(0), QStringLiteral("0"));
    EXPECT_LT(handler.at(1).trimmed().toInt(), 5000);
    EXPECT_FALSE(readText(work + QStringLiteral("/handler.out")).contains(QStringLiteral("idtoken-e2e")));

    // The exchange, then the full sync with the new session.
    const QList<StandInService::Request> exchanges = service.requests("POST", AuthManager::exchangePath);
    ASSERT_EQ(exchanges.size(), 1);
    EXPECT_EQ(exchanges.at(0).header("Authorization"), std::nullopt);
    EXPECT_EQ(QJsonDocument::fromJson(exchanges.at(0).body).object(),
              (QJsonObject{{"identityToken", "idtoken-e2e"}, {"fullName", QJsonObject{{"givenName", "Kari"}}}}));
    for (const char* path : {SyncManager::dictionaryPath, SyncManager::snippetsPath, SyncManager::statsPath}) {
        SCOPED_TRACE(path);
        const QList<StandInService::Request> pulls = service.requests("GET", path);
        ASSERT_EQ(pulls.size(), 1);
        EXPECT_EQ(pulls.at(0).header("Authorization"), QByteArray("Bearer tok-e2e"));
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return service.requests("PUT", SyncManager::snippetsPath).size() == 1; }, waitMs));
    const QList<StandInService::Request> pushes = service.requests("PUT", SyncManager::dictionaryPath);
    ASSERT_EQ(pushes.size(), 1);
    EXPECT_EQ(pushes.at(0).header("Authorization"), QByteArray("Bearer tok-e2e"));
    const QJsonArray words
        = QJsonDocument::fromJson(pushes.at(0).body).object().value(QLatin1String("words")).toArray();
    EXPECT_TRUE(words.contains(QStringLiteral("fjord")) && words.contains(QStringLiteral("båt")));

    EXPECT_TRUE(lines.contains(QStringLiteral("🔑 [Auth] Signed in as kari@example.no")))
        << lines.join('\n').toStdString();
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(QLatin1String("idtoken-e2e")) || line.contains(QLatin1String("tok-e2e")))
            << "a token was logged: " << line.toStdString();
    }

    // The session outlives the process: a new start restores it from the Secret Service (and signs out,
    // leaving the keyring as it was).
    Instance again(environment, {QStringLiteral("--sign-out")});
    ASSERT_TRUE(again.ended(waitMs));
    const QList<StandInService::Request> refreshes = service.requests("POST", "/api/auth/me");
    ASSERT_EQ(refreshes.size(), 1);
    EXPECT_EQ(refreshes.at(0).header("Authorization"), QByteArray("Bearer tok-e2e"));
    EXPECT_TRUE(again.stop().contains(QStringLiteral("🔑 [Auth] Signed out")));
}

TEST_F(SignInEndToEnd, aBrowserThatDoesNotStartEndsTheSignInWithItsMessage)
{
    useBrowser(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >\"%1/opened\"\nexit 1\n").arg(work));
    const QString screenshot = screenshotPath("account-browser-did-not-start-xvfb.png");
    Instance instance(environment, {QStringLiteral("--press-sign-in"), QStringLiteral("--screenshot=") + screenshot});
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(screenshot); }, waitMs))
        << instance.stop().join('\n').toStdString();
    const QStringList lines = instance.stop();

    EXPECT_TRUE(readText(work + QStringLiteral("/opened")).startsWith(QStringLiteral("https://appleid.apple.com/")));
    // xdg-open tried $BROWSER, found nothing else, and said so.
    EXPECT_TRUE(lines.contains(QStringLiteral("🔑 [Auth] Failed to start web auth session: xdg-open exited with code 3")))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(service.requests("POST", AuthManager::exchangePath).isEmpty());
}
