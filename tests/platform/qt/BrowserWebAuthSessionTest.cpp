#include "platform/qt/BrowserWebAuthSession.h"

#include "tests/support/QtPrinters.h"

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
    BrowserWebAuthSession session([&](const QUrl& url) {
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
    BrowserWebAuthSession session([](const QUrl&) { return false; });
    Ended ended;
    EXPECT_FALSE(session.start(page, QStringLiteral("vumo"), recordInto(ended)));
    EXPECT_FALSE(session.isWaiting());
    EXPECT_FALSE(session.deliverCallback(callback));
    EXPECT_EQ(ended.calls, 0);
}

TEST(BrowserWebAuthSession, noCallbackInTimeEndsAsCancelled)
{
    BrowserWebAuthSession session([](const QUrl&) { return true; }, 50ms);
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
    BrowserWebAuthSession session([](const QUrl&) { return true; }, 50ms);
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
