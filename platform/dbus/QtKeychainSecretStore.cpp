#include "platform/dbus/QtKeychainSecretStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QThread>

#include <functional>
#include <future>
#include <mutex>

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

QThread* jobThread = nullptr; // created by the first call, ended by the application object's end

void endJobThread()
{
    jobThread->quit();
    jobThread->wait();
    delete jobThread;
    jobThread = nullptr;
}

QObject* jobContext()
{
    static std::mutex mutex;
    static QObject* context = nullptr;
    std::lock_guard lock(mutex);
    if (!jobThread) {
        jobThread = new QThread;
        jobThread->setObjectName(QStringLiteral("secret store"));
        context = new QObject;
        context->moveToThread(jobThread);
        QObject::connect(jobThread, &QThread::finished, context, &QObject::deleteLater);
        jobThread->start();
        qAddPostRoutine(endJobThread);
    }
    return context;
}

// Builds a job with `prepare` on the job thread, runs it there and hands back what `take` reads of it
// once it finished. The calling thread only waits.
template <typename Job, typename Result>
Result runOnJobThread(const QString& service, std::function<void(Job&)> prepare, std::function<Result(const Job&)> take)
{
    std::promise<Result> promise;
    std::future<Result> result = promise.get_future();
    QMetaObject::invokeMethod(jobContext(), [&, service] {
        auto* job = new Job(service);
        job->setInsecureFallback(false);
        job->setAutoDelete(false);
        prepare(*job);
        QObject::connect(job, &QKeychain::Job::finished, job, [&, job] {
            promise.set_value(take(*job));
            job->deleteLater();
        });
        job->start();
    });
    return result.get();
}

} // namespace

QtKeychainSecretStore::QtKeychainSecretStore(QString service)
    : m_service(std::move(service))
{ }

SecretStore::ReadResult QtKeychainSecretStore::read(const QString& account)
{
    return runOnJobThread<QKeychain::ReadPasswordJob, ReadResult>(
        m_service, [&](QKeychain::ReadPasswordJob& job) { job.setKey(account); },
        [](const QKeychain::ReadPasswordJob& job) {
            const Status status = statusOf(job);
            return ReadResult{status, status == Status::ok ? job.binaryData() : QByteArray()};
        });
}

SecretStore::Status QtKeychainSecretStore::write(const QString& account, const QByteArray& secret)
{
    return runOnJobThread<QKeychain::WritePasswordJob, Status>(
        m_service,
        [&](QKeychain::WritePasswordJob& job) {
            job.setKey(account);
            job.setBinaryData(secret);
        },
        [](const QKeychain::WritePasswordJob& job) { return statusOf(job); });
}

SecretStore::Status QtKeychainSecretStore::remove(const QString& account)
{
    return runOnJobThread<QKeychain::DeletePasswordJob, Status>(
        m_service, [&](QKeychain::DeletePasswordJob& job) { job.setKey(account); },
        [](const QKeychain::DeletePasswordJob& job) { return statusOf(job); });
}
