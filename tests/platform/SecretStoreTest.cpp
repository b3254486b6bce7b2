// Both secret stores against the Secret Service: in this process through QtKeychain, and through the
// helper program vumo-keyring.
#include "platform/dbus/QtKeychainSecretStore.h"
#include "platform/qt/KeyringProcessSecretStore.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/RequiredService.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include <csignal>
#include <unistd.h>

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

std::unique_ptr<SecretStore> keyringProcessStore(const QString& service,
                                                 const QString& helper = QStringLiteral(VUMO_KEYRING_HELPER))
{
    return std::make_unique<KeyringProcessSecretStore>(service, helper);
}

// The helpers this process started that still run or wait to be reaped.
int helpersOfThisProcess()
{
    int helpers = 0;
    const QString parent = QString::number(::getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        // pid (comm) state ppid ...
        const QStringList after = line.mid(line.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        if (line.contains(QLatin1String("(vumo-keyring)")) && after.value(1) == parent)
            ++helpers;
    }
    return helpers;
}

// Sets an environment variable for one scope: the helpers inherit this process's environment.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const QString& value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnvironment()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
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

// The helper hangs with the service; this process does not: the calls return at once, the loop runs,
// one helper runs at a time, and the store's end kills it without waiting for the service.
TEST(KeyringProcessSecretStore, neverWaitsForASecretServiceThatDoesNotAnswer)
{
    TempDir dir;
    HungSecretService service(dir);
    ASSERT_FALSE(service.address().isEmpty()) << "no private bus with a stopped Secret Service";
    ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", service.address());
    auto store = keyringProcessStore(QStringLiteral("vumo-test"));
    QObject context;
    bool answered = false;
    QElapsedTimer calls;
    calls.start();
    store->read(QStringLiteral("account"), &context, [&](const SecretStore::ReadResult&) { answered = true; });
    store->write(QStringLiteral("account"), "secret", &context, [&](SecretStore::Status) { answered = true; });
    store->remove(QStringLiteral("account"), &context, [&](SecretStore::Status) { answered = true; });
    EXPECT_LT(calls.elapsed(), 1000); // a call that waited for the service would take the 25 s of a D-Bus call
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(50);
    QTest::qWait(1500);
    EXPECT_GE(ticks, 10);
    EXPECT_FALSE(answered);
    EXPECT_EQ(helpersOfThisProcess(), 1);

    QElapsedTimer end;
    end.start();
    store.reset();
    EXPECT_LT(end.elapsed(), 5000); // a hang guard, not a speed goal
    EXPECT_EQ(helpersOfThisProcess(), 0) << "a helper still runs or was not reaped";
    QTest::qWait(100);
    EXPECT_FALSE(answered);
}

TEST(KeyringProcessSecretStore, reportsUnavailableWithoutSecretServiceAndWhenTheHelperFails)
{
    TempDir dir;
    auto script = [&](const char* name, const QByteArray& body) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return file.fileName();
    };
    struct Case
    {
        const char* name;
        QString address;
        QString helper;
        SecretStore::Status status;
    };
    const QString noBus = QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus"));
    QList<Case> cases{
        {"noBusAtAll", noBus, QStringLiteral(VUMO_KEYRING_HELPER), SecretStore::Status::unavailable},
        {"noHelper", noBus, dir.filePath(QStringLiteral("vumo-keyring")), SecretStore::Status::unavailable},
        {"helperCrashes", noBus, script("crashes", "kill -SEGV $$"), SecretStore::Status::failed},
        {"helperOfAnotherKind", noBus, script("usage", "exit 64"), SecretStore::Status::failed},
    };
    const QString emptyBus = qEnvironmentVariable("VUMO_TEST_DBUS_EMPTY_ADDRESS");
    if (!emptyBus.isEmpty())
        cases.append({"busWithoutSecretService", emptyBus, QStringLiteral(VUMO_KEYRING_HELPER),
                      SecretStore::Status::unavailable});
    else if (servicesRequired())
        ADD_FAILURE() << "VUMO_TEST_DBUS_EMPTY_ADDRESS is not set (VUMO_REQUIRE_SERVICES is set)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", c.address);
        auto store = keyringProcessStore(QStringLiteral("vumo-test"), c.helper);
        EXPECT_EQ(writeOf(*store, QStringLiteral("account"), "secret"), c.status);
        const SecretStore::ReadResult read = readOf(*store, QStringLiteral("account"));
        EXPECT_EQ(read.status, c.status);
        EXPECT_TRUE(read.secret.isEmpty());
        EXPECT_EQ(removeOf(*store, QStringLiteral("account")), c.status);
    }
}

struct StoreKind
{
    const char* name;
    std::function<std::unique_ptr<SecretStore>(const QString& service)> make;
};

void PrintTo(const StoreKind& kind, std::ostream* out)
{
    *out << kind.name;
}

class SecretStoreOnKeyring : public testing::TestWithParam<StoreKind>
{
protected:
    void SetUp() override
    {
        const QByteArray address = qgetenv("VUMO_TEST_DBUS_ADDRESS");
        VUMO_REQUIRE_SERVICE(!address.isEmpty(), "VUMO_TEST_DBUS_ADDRESS is not set (scripts/services/keyring.sh)");
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }

    std::unique_ptr<SecretStore> storeOf(const QString& service) const { return GetParam().make(service); }

    std::unique_ptr<SecretStore> made = storeOf(QStringLiteral("vumo-test"));
    SecretStore& store = *made;
    // Unique per run: the keyring lives as long as the test service, across test processes.
    const QString account = QStringLiteral("account-") + QString::number(QCoreApplication::applicationPid());
};

TEST_P(SecretStoreOnKeyring, roundTripsReplacesAndRemoves)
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

TEST_P(SecretStoreOnKeyring, accountsAndServicesAreSeparate)
{
    auto made = storeOf(QStringLiteral("vumo-test-other"));
    SecretStore& other = *made;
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
TEST_P(SecretStoreOnKeyring, answersInOrderOnTheContextsThreadAndNeverToAContextThatIsGone)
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

INSTANTIATE_TEST_SUITE_P(
    Stores, SecretStoreOnKeyring,
    testing::Values(StoreKind{"qtKeychain",
                              [](const QString& service) { return std::make_unique<QtKeychainSecretStore>(service); }},
                    StoreKind{"keyringProcess", [](const QString& service) { return keyringProcessStore(service); }}),
    [](const testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });
