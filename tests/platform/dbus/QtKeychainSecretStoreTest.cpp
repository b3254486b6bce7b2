#include "platform/dbus/QtKeychainSecretStore.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/RequiredService.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <memory>

#include <gtest/gtest.h>

namespace {

// The probe is a process of its own per bus: see SecretStoreProbe.cpp.
int runProbe(const QString& busAddress, qint64& elapsedMs)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer timer;
    timer.start();
    child.start(QStringLiteral(VUMO_SECRET_STORE_PROBE), {});
    // Far below the 50 s a hanging Secret Service call would take.
    if (!child.waitForFinished(20000)) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    elapsedMs = timer.elapsed();
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

} // namespace

TEST(QtKeychainSecretStore, reportsUnavailableQuicklyWithoutSecretService)
{
    TempDir dir;
    struct Case
    {
        const char* name;
        QString address;
    };
    QList<Case> cases{{"noBusAtAll", QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus"))}};
    const QString emptyBus = qEnvironmentVariable("VUMO_TEST_DBUS_EMPTY_ADDRESS");
    if (!emptyBus.isEmpty())
        cases.append({"busWithoutSecretService", emptyBus});
    else if (servicesRequired())
        ADD_FAILURE() << "VUMO_TEST_DBUS_EMPTY_ADDRESS is not set (VUMO_REQUIRE_SERVICES is set)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qint64 elapsedMs = 0;
        EXPECT_EQ(runProbe(c.address, elapsedMs), 0);
        EXPECT_LT(elapsedMs, 10000); // a hang guard, not a speed goal
    }
}

class QtKeychainSecretStoreOnKeyring : public testing::Test
{
protected:
    void SetUp() override
    {
        const QByteArray address = qgetenv("VUMO_TEST_DBUS_ADDRESS");
        VUMO_REQUIRE_SERVICE(!address.isEmpty(), "VUMO_TEST_DBUS_ADDRESS is not set (scripts/services/keyring.sh)");
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }

    QtKeychainSecretStore store{QStringLiteral("vumo-test")};
    // Unique per run: the keyring lives as long as the test service, across test processes.
    const QString account = QStringLiteral("account-") + QString::number(QCoreApplication::applicationPid());
};

TEST_F(QtKeychainSecretStoreOnKeyring, roundTripsReplacesAndRemoves)
{
    EXPECT_EQ(store.read(account).status, SecretStore::Status::notFound);
    EXPECT_EQ(store.write(account, "first"), SecretStore::Status::ok);
    EXPECT_EQ(store.read(account).secret, QByteArray("first"));

    const QByteArray notUtf8("\xff\xfe\x00token", 8); // bytes come back as stored, whatever they are
    EXPECT_EQ(store.write(account, notUtf8), SecretStore::Status::ok);
    const SecretStore::ReadResult read = store.read(account);
    EXPECT_EQ(read.status, SecretStore::Status::ok);
    EXPECT_EQ(read.secret, notUtf8);

    EXPECT_EQ(store.remove(account), SecretStore::Status::ok);
    EXPECT_EQ(store.read(account).status, SecretStore::Status::notFound);
    const SecretStore::Status again = store.remove(account);
    EXPECT_TRUE(again == SecretStore::Status::notFound || again == SecretStore::Status::ok);
}

TEST_F(QtKeychainSecretStoreOnKeyring, accountsAndServicesAreSeparate)
{
    QtKeychainSecretStore other(QStringLiteral("vumo-test-other"));
    const QString second = account + QStringLiteral("-second");
    ASSERT_EQ(store.write(account, "one"), SecretStore::Status::ok);
    ASSERT_EQ(store.write(second, "two"), SecretStore::Status::ok);
    EXPECT_EQ(store.read(account).secret, QByteArray("one"));
    EXPECT_EQ(store.read(second).secret, QByteArray("two"));
    EXPECT_EQ(other.read(account).status, SecretStore::Status::notFound);
    store.remove(account);
    store.remove(second);
}

// A call must neither run the caller's queued work in its middle (a nested event loop would) nor
// depend on the thread it comes from.
TEST_F(QtKeychainSecretStoreOnKeyring, callsRunNothingOfTheCallersAndWorkFromAnyThread)
{
    bool queuedRan = false;
    QObject context;
    QMetaObject::invokeMethod(
        &context, [&] { queuedRan = true; }, Qt::QueuedConnection);
    ASSERT_EQ(store.write(account, "main"), SecretStore::Status::ok);
    EXPECT_FALSE(queuedRan);
    QCoreApplication::processEvents();
    EXPECT_TRUE(queuedRan);

    SecretStore::ReadResult fromWorker{SecretStore::Status::failed, {}};
    std::unique_ptr<QThread> worker(QThread::create([&] { fromWorker = store.read(account); }));
    worker->start();
    ASSERT_TRUE(worker->wait(20000));
    EXPECT_EQ(fromWorker.status, SecretStore::Status::ok);
    EXPECT_EQ(fromWorker.secret, QByteArray("main"));
    store.remove(account);
}
