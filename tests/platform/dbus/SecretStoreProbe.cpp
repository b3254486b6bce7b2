// The secret store on the session bus it is given, in a process of its own per bus: Secret Service
// clients keep their first bus connection for the life of the process.
//   (no argument)  tries every call and exits 0 when each reports the store unavailable;
//   hung           on a bus whose Secret Service never answers: exits 0 when the calls returned at once,
//                  the loop kept running while they were due, and the process still ends at once;
//   own-name       takes the Secret Service's bus name, prints "owned" and answers nothing of it.
#include "platform/dbus/QtKeychainSecretStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

const QString account = QStringLiteral("account");

template <typename Result> std::optional<Result> wait(const std::optional<Result>& answer)
{
    return QTest::qWaitFor([&] { return answer.has_value(); }, 15000) ? answer : std::nullopt;
}

int unavailableEverywhere(QtKeychainSecretStore& store)
{
    QCoreApplication* app = QCoreApplication::instance();
    std::optional<SecretStore::Status> written;
    store.write(account, "secret", app, [&](SecretStore::Status status) { written = status; });
    std::optional<SecretStore::ReadResult> read;
    store.read(account, app, [&](const SecretStore::ReadResult& result) { read = result; });
    std::optional<SecretStore::Status> removed;
    store.remove(account, app, [&](SecretStore::Status status) { removed = status; });
    const bool unavailable = wait(written) == SecretStore::Status::unavailable && wait(read)
        && read->status == SecretStore::Status::unavailable && read->secret.isEmpty()
        && wait(removed) == SecretStore::Status::unavailable;
    if (!unavailable)
        std::fputs("the secret store answered without a Secret Service\n", stderr);
    return unavailable ? 0 : 1;
}

int neverWaits(QtKeychainSecretStore& store)
{
    QCoreApplication* app = QCoreApplication::instance();
    bool answered = false;
    QElapsedTimer calls;
    calls.start();
    store.read(account, app, [&](const SecretStore::ReadResult&) { answered = true; });
    store.write(account, "secret", app, [&](SecretStore::Status) { answered = true; });
    store.remove(account, app, [&](SecretStore::Status) { answered = true; });
    const qint64 callsMs = calls.elapsed();
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(50);
    QTest::qWait(1500);
    std::printf("calls took %lld ms; %d ticks of 50 ms in 1500 ms; %s\n", static_cast<long long>(callsMs), ticks,
                answered ? "answered" : "no answer");
    // Generous bounds: a call that waited for the service would take the 25 s of a D-Bus call.
    return callsMs < 1000 && ticks >= 10 && !answered ? 0 : 1;
}

int ownServiceName()
{
    if (!QDBusConnection::sessionBus().registerService(QStringLiteral("org.freedesktop.secrets")))
        return 1;
    std::puts("owned");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("own-name"))
        return ownServiceName();
    QtKeychainSecretStore store(QStringLiteral("vumo-test"));
    return mode == QLatin1String("hung") ? neverWaits(store) : unavailableEverywhere(store);
}
