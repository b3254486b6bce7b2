#include "platform/dbus/QtKeychainSecretStore.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/RequiredService.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <atomic>
#include <optional>

#include <csignal>

#include <gtest/gtest.h>

namespace {

// The probe is a process of its own per bus: see SecretStoreProbe.cpp.
int runProbe(const QString& busAddress, qint64& elapsedMs, const QStringList& arguments = {})
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer timer;
    timer.start();
    child.start(QStringLiteral(VUMO_SECRET_STORE_PROBE), arguments);
    // Far below the 50 s a hanging Secret Service call would take.
    if (!child.waitForFinished(20000)) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    elapsedMs = timer.elapsed();
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

// Runs one call of the store and the loop until its answer comes.
template <typename Result, typename Call> Result answerOf(Call call)
{
    std::optional<Result> answer;
    QObject context;
    call(&context, [&](const Result& result) { answer = result; });
    EXPECT_FALSE(answer) << "answered before the call returned";
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 20000));
    return answer.value_or(Result{});
}

SecretStore::ReadResult readOf(SecretStore& store, const QString& account)
{
    return answerOf<SecretStore::ReadResult>(
        [&](QObject* context, SecretStore::ReadDone done) { store.read(account, context, std::move(done)); });
}

SecretStore::Status writeOf(SecretStore& store, const QString& account, const QByteArray& secret)
{
    return answerOf<SecretStore::Status>(
        [&](QObject* context, SecretStore::Done done) { store.write(account, secret, context, std::move(done)); });
}

SecretStore::Status removeOf(SecretStore& store, const QString& account)
{
    return answerOf<SecretStore::Status>(
        [&](QObject* context, SecretStore::Done done) { store.remove(account, context, std::move(done)); });
}

// A private bus of this test only (never the test services' keyring bus: a stopped service there would
// hang every other test), on which another process owns the Secret Service's name and is then stopped.
class HungSecretService
{
public:
    explicit HungSecretService(const TempDir& dir)
    {
        QFile config(dir.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        config.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:tmpdir=%1</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/>
</policy></busconfig>)")
                         .arg(dir.path())
                         .toUtf8());
        config.close();
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                     QStringLiteral("--config-file=") + config.fileName()});
        if (!m_bus.waitForReadyRead(10000))
            return;
        const QString address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        m_owner.setProcessEnvironment(environment);
        m_owner.start(QStringLiteral(VUMO_SECRET_STORE_PROBE), {QStringLiteral("own-name")});
        if (!m_owner.waitForReadyRead(10000) || !m_owner.readLine().startsWith("owned"))
            return;
        ::kill(pid_t(m_owner.processId()), SIGSTOP);
        m_address = address;
    }
    ~HungSecretService()
    {
        for (QProcess* process : {&m_owner, &m_bus}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            ::kill(pid_t(process->processId()), SIGCONT);
            process->kill();
            process->waitForFinished();
        }
    }
    // Empty when the bus or the name owner did not start.
    QString address() const { return m_address; }

private:
    QProcess m_bus;
    QProcess m_owner;
    QString m_address;
};

} // namespace

TEST(QtKeychainSecretStore, neverWaitsForASecretServiceThatDoesNotAnswer)
{
    TempDir dir;
    HungSecretService service(dir);
    ASSERT_FALSE(service.address().isEmpty()) << "no private bus with a stopped Secret Service";
    qint64 elapsedMs = 0;
    EXPECT_EQ(runProbe(service.address(), elapsedMs, {QStringLiteral("hung")}), 0);
    EXPECT_LT(elapsedMs, 10000); // it ended without waiting for the calls due; a hang guard, not a speed goal
}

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
    EXPECT_EQ(readOf(store, account).status, SecretStore::Status::notFound);
    EXPECT_EQ(writeOf(store, account, "first"), SecretStore::Status::ok);
    EXPECT_EQ(readOf(store, account).secret, QByteArray("first"));

    const QByteArray notUtf8("\xff\xfe\x00token", 8); // bytes come back as stored, whatever they are
    EXPECT_EQ(writeOf(store, account, notUtf8), SecretStore::Status::ok);
    const SecretStore::ReadResult read = readOf(store, account);
    EXPECT_EQ(read.status, SecretStore::Status::ok);
    EXPECT_EQ(read.secret, notUtf8);

    EXPECT_EQ(removeOf(store, account), SecretStore::Status::ok);
    EXPECT_EQ(readOf(store, account).status, SecretStore::Status::notFound);
    const SecretStore::Status again = removeOf(store, account);
    EXPECT_TRUE(again == SecretStore::Status::notFound || again == SecretStore::Status::ok);
}

TEST_F(QtKeychainSecretStoreOnKeyring, accountsAndServicesAreSeparate)
{
    QtKeychainSecretStore other(QStringLiteral("vumo-test-other"));
    const QString second = account + QStringLiteral("-second");
    ASSERT_EQ(writeOf(store, account, "one"), SecretStore::Status::ok);
    ASSERT_EQ(writeOf(store, second, "two"), SecretStore::Status::ok);
    EXPECT_EQ(readOf(store, account).secret, QByteArray("one"));
    EXPECT_EQ(readOf(store, second).secret, QByteArray("two"));
    EXPECT_EQ(readOf(other, account).status, SecretStore::Status::notFound);
    removeOf(store, account);
    removeOf(store, second);
}

// Answers come in the order of the calls, each on the thread of its context, and none to a context
// that is gone.
TEST_F(QtKeychainSecretStoreOnKeyring, answersInOrderOnTheContextsThreadAndNeverToAContextThatIsGone)
{
    QStringList answers;
    QObject context;
    auto* gone = new QObject;
    store.write(account, "first", &context, [&](SecretStore::Status) { answers.append("write"); });
    store.read(account, gone,
               [&](const SecretStore::ReadResult&) { answers.append("read by a context that is gone"); });
    delete gone;
    store.remove(account, &context, [&](SecretStore::Status status) {
        answers.append(status == SecretStore::Status::ok ? "removed" : "not removed");
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 20000));
    QTest::qWait(100);
    EXPECT_EQ(answers, (QStringList{"write", "removed"}));

    // A worker thread with a loop of its own gets its answer there.
    ASSERT_EQ(writeOf(store, account, "main"), SecretStore::Status::ok);
    QThread worker;
    QObject onWorker;
    onWorker.moveToThread(&worker);
    worker.start();
    std::optional<SecretStore::ReadResult> fromWorker; // read here once the worker ended
    QThread* answeredOn = nullptr;
    std::atomic<bool> answered = false;
    QMetaObject::invokeMethod(&onWorker, [&] {
        store.read(account, &onWorker, [&](const SecretStore::ReadResult& result) {
            answeredOn = QThread::currentThread();
            fromWorker = result;
            answered = true;
        });
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered.load(); }, 20000));
    worker.quit();
    worker.wait();
    EXPECT_EQ(answeredOn, &worker);
    ASSERT_TRUE(fromWorker);
    EXPECT_EQ(fromWorker->secret, QByteArray("main"));
    removeOf(store, account);
}
