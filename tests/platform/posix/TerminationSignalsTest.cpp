#include "platform/posix/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

void (*currentHandler(int signalNumber))(int)
{
    struct sigaction action = {};
    sigaction(signalNumber, nullptr, &action);
    return action.sa_handler;
}

} // namespace

TEST(TerminationSignals, eachSignalArrivesOnTheMainLoopAndTheDefaultComesBack)
{
    {
        TerminationSignals termination({SIGINT, SIGTERM});
        ASSERT_TRUE(termination.isActive());
        QSignalSpy received(&termination, &TerminationSignals::received);
        for (const int signalNumber : {SIGTERM, SIGINT, SIGTERM}) {
            SCOPED_TRACE(signalNumber);
            const qsizetype before = received.count();
            ASSERT_EQ(std::raise(signalNumber), 0); // the process lives on
            EXPECT_EQ(received.count(), before); // nothing runs inside the handler
            ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == before + 1; }, 2000));
            EXPECT_EQ(received.last().at(0).toInt(), signalNumber);
        }
        EXPECT_EQ(currentHandler(SIGHUP), SIG_DFL); // only the signals asked for
    }
    EXPECT_EQ(currentHandler(SIGINT), SIG_DFL);
    EXPECT_EQ(currentHandler(SIGTERM), SIG_DFL);
}

TEST(TerminationSignals, signalsRaisedTogetherAreAllDelivered)
{
    TerminationSignals termination({SIGINT, SIGTERM});
    QSignalSpy received(&termination, &TerminationSignals::received);
    std::raise(SIGINT);
    std::raise(SIGTERM);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 2; }, 2000));
    EXPECT_EQ(received.at(0).at(0).toInt(), SIGINT);
    EXPECT_EQ(received.at(1).at(0).toInt(), SIGTERM);
}
