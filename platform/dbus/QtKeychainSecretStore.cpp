#include "platform/dbus/QtKeychainSecretStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace {

const QString secretServiceName = QStringLiteral("org.freedesktop.secrets");

// QtKeychain reports a bus without a Secret Service as "other error", like a refusal: ask the bus.
bool secretServiceOnBus()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return false;
    if (bus->isServiceRegistered(secretServiceName).value())
        return true;
    return bus->activatableServiceNames().value().contains(secretServiceName);
}

SecretStore::Status statusOf(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return SecretStore::Status::ok;
    case QKeychain::EntryNotFound:
        return SecretStore::Status::notFound;
    case QKeychain::NoBackendAvailable:
        return SecretStore::Status::unavailable;
    default:
        return secretServiceOnBus() ? SecretStore::Status::failed : SecretStore::Status::unavailable;
    }
}

void runToEnd(QKeychain::Job& job)
{
    // The job reports through a queued signal; without the loop nothing would arrive on this thread.
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.setAutoDelete(false);
    job.start();
    if (!finished)
        loop.exec();
}

} // namespace

QtKeychainSecretStore::QtKeychainSecretStore(QString service)
    : m_service(std::move(service))
{ }

SecretStore::ReadResult QtKeychainSecretStore::read(const QString& account)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(account);
    runToEnd(job);
    const Status status = statusOf(job);
    return {status, status == Status::ok ? job.binaryData() : QByteArray()};
}

SecretStore::Status QtKeychainSecretStore::write(const QString& account, const QByteArray& secret)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(account);
    job.setBinaryData(secret);
    runToEnd(job);
    return statusOf(job);
}

SecretStore::Status QtKeychainSecretStore::remove(const QString& account)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(account);
    runToEnd(job);
    return statusOf(job);
}
