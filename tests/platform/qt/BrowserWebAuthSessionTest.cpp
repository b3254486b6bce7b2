#include "platform/qt/BrowserWebAuthSession.h"

#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct Ended
{
    int calls = 0;
    std::optional<QUrl> url;
    std::optional<WebAuthSession::Error> error;
};

WebAuthSession::Completion recordInto(Ended& ended)
{
    return [&ended](const std::optional<QUrl>& url, const std::optional<WebAuthSession::Error>& error) {
        ++ended.calls;
        ended.url = url;
        ended.error = error;
    };
}

const QUrl page(QStringLiteral("https://appleid.apple.com/auth/authorize?state=S"));
const QUrl callback(QStringLiteral("vumo://auth?state=S&id_token=idtoken-1"));

} // namespace

TEST(BrowserWebAuthSession, opensThePageAndEndsOnTheFirstCallbackOfItsScheme)
{
    QList<QUrl> opened;
    BrowserWebAuthSession session([&](const QUrl& url, const auto&) {
        opened.append(url);
        return true;
    });
    EXPECT_FALSE(session.deliverCallback(callback)); // nothing waits yet
    Ended ended;
    ASSERT_TRUE(session.start(page, QStringLiteral("vumo"), recordInto(ended)));
    EXPECT_EQ(opened, QList<QUrl>{page});
    EXPECT_TRUE(session.isWaiting());
    EXPECT_FALSE(session.deliverCallback(QUrl(QStringLiteral("https://example.com/?state=S"))));
    EXPECT_EQ(ended.calls, 0);
    EXPECT_TRUE(session.deliverCallback(QUrl(QStringLiteral("VUMO://auth?state=S"))));
    EXPECT_EQ(ended.calls, 1);
    EXPECT_EQ(ended.url, QUrl(QStringLiteral("VUMO://auth?state=S")));
    EXPECT_FALSE(ended.error);
    EXPECT_FALSE(session.deliverCallback(callback)); // once only
    EXPECT_EQ(ended.calls, 1);
}

TEST(BrowserWebAuthSession, aPageThatDoesNotOpenIsAStartFailure)
{
    BrowserWebAuthSession session([](const QUrl&, const auto&) { return false; });
    Ended ended;
    EXPECT_FALSE(session.start(page, QStringLiteral("vumo"), recordInto(ended)));
    EXPECT_FALSE(session.isWaiting());
    EXPECT_FALSE(session.deliverCallback(callback));
    EXPECT_EQ(ended.calls, 0);
}

TEST(BrowserWebAuthSession, noCallbackInTimeEndsAsCancelled)
{
    BrowserWebAuthSession session([](const QUrl&, const auto&) { return true; }, 50ms);
    Ended ended;
    ASSERT_TRUE(session.start(page, QStringLiteral("vumo"), recordInto(ended)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.calls > 0; }, 2000));
    EXPECT_EQ(ended.url, std::nullopt);
    ASSERT_TRUE(ended.error);
    EXPECT_EQ(ended.error->code, WebAuthSession::Error::Code::cancelled);
    EXPECT_FALSE(session.deliverCallback(callback)); // too late
    QTest::qWait(100);
    EXPECT_EQ(ended.calls, 1);
}

TEST(BrowserWebAuthSession, aNewStartReplacesTheWaitingAttemptSilently)
{
    BrowserWebAuthSession session([](const QUrl&, const auto&) { return true; }, 50ms);
    Ended first;
    Ended second;
    ASSERT_TRUE(session.start(page, QStringLiteral("vumo"), recordInto(first)));
    ASSERT_TRUE(session.start(page, QStringLiteral("vumo"), recordInto(second)));
    EXPECT_TRUE(session.deliverCallback(callback));
    QTest::qWait(150); // past the wait of either attempt
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.url, callback);
}

namespace {

// A stand-in `xdg-open` first on PATH for as long as it lives: it notes the address it got and ends as
// `body` says.
class FakeXdgOpen
{
public:
    explicit FakeXdgOpen(const QString& body)
        : m_path(qgetenv("PATH"))
    {
        QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >\"$(dirname \"$0\")/opened\"\n" + body.toUtf8() + "\n");
        script.close();
        EXPECT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_path);
    }
    ~FakeXdgOpen() { qputenv("PATH", m_path); }
    FakeXdgOpen(const FakeXdgOpen&) = delete;
    FakeXdgOpen& operator=(const FakeXdgOpen&) = delete;

    QString opened() const
    {
        QFile file(m_dir.filePath(QStringLiteral("opened")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

private:
    QByteArray m_path;
    QTemporaryDir m_dir;
};

} // namespace

TEST(BrowserWebAuthSession, xdgOpenThatFailsEndsTheAttemptAsNotShown)
{
    const struct
    {
        const char* name;
        const char* body;
        const char* why;
    } cases[] = {
        {"exit4", "exit 4", "xdg-open exited with code 4"},
        {"afterAWhile", "sleep 0.2; exit 3", "xdg-open exited with code 3"},
        {"killed", "kill -9 $$", "xdg-open ended by a signal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeXdgOpen xdgOpen(QString::fromLatin1(c.body));
        BrowserWebAuthSession session;
        Ended ended;
        ASSERT_TRUE(session.start(page, QStringLiteral("vumo"), recordInto(ended)));
        EXPECT_EQ(ended.calls, 0); // xdg-open runs on its own; start() never waits for it
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.calls > 0; }, 5000));
        EXPECT_EQ(xdgOpen.opened(), page.toString(QUrl::FullyEncoded));
        EXPECT_EQ(ended.url, std::nullopt);
        ASSERT_TRUE(ended.error);
        EXPECT_EQ(ended.error->code, WebAuthSession::Error::Code::notShown);
        EXPECT_EQ(ended.error->description, QString::fromLatin1(c.why));
        EXPECT_FALSE(session.isWaiting());
        EXPECT_FALSE(session.deliverCallback(callback));
        EXPECT_EQ(ended.calls, 1);
    }
}

TEST(BrowserWebAuthSession, xdgOpenThatSucceedsLeavesTheAttemptWaitingForItsCallback)
{
    FakeXdgOpen xdgOpen(QStringLiteral("exit 0"));
    BrowserWebAuthSession session;
    Ended ended;
    ASSERT_TRUE(session.start(page, QStringLiteral("vumo"), recordInto(ended)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !xdgOpen.opened().isEmpty(); }, 5000));
    QTest::qWait(200); // its exit has come and gone
    EXPECT_EQ(ended.calls, 0);
    EXPECT_TRUE(session.deliverCallback(callback));
    EXPECT_EQ(ended.url, callback);
}

TEST(BrowserWebAuthSession, aFailureAfterTheCallbackOrOfAReplacedAttemptIsNoNews)
{
    // xdg-open may wait for the browser, and report its end long after the sign-in.
    FakeXdgOpen xdgOpen(QStringLiteral("sleep 0.3; exit 4"));
    BrowserWebAuthSession session;
    Ended first;
    Ended second;
    ASSERT_TRUE(session.start(page, QStringLiteral("vumo"), recordInto(first)));
    ASSERT_TRUE(session.start(page, QStringLiteral("vumo"), recordInto(second)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !xdgOpen.opened().isEmpty(); }, 5000));
    EXPECT_TRUE(session.deliverCallback(callback));
    QTest::qWait(600);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.url, callback);
}

TEST(BrowserWebAuthSession, noXdgOpenOnPathIsAStartFailure)
{
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(empty.path()));
    BrowserWebAuthSession session;
    Ended ended;
    EXPECT_FALSE(session.start(page, QStringLiteral("vumo"), recordInto(ended)));
    qputenv("PATH", path);
    EXPECT_FALSE(session.isWaiting());
    EXPECT_EQ(ended.calls, 0);
}
