#include "platform/dbus/QtKeychainSecretStore.h"
#include "platform/qt/AnswerOnContextThread.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QThread>

#include <functional>
#include <memory>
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

// Builds a job with `prepare` on the job thread and runs it there; what `take` reads of the finished job
// reaches `done` through the loop of the thread of `context`; nothing when the job thread ended first
// (the application is going).
template <typename Job, typename Result>
void runOnJobThread(const QString& service, QObject* context, std::function<void(Job&)> prepare,
                    std::function<Result(const Job&)> take, std::function<void(const Result&)> done)
{
    auto promise = answerOnContextThread<Result>(context, std::move(done));
    QMetaObject::invokeMethod(jobContext(), [service, promise, prepare = std::move(prepare), take = std::move(take)] {
        auto* job = new Job(service);
        job->setInsecureFallback(false);
        job->setAutoDelete(false);
        prepare(*job);
        QObject::connect(job, &QKeychain::Job::finished, job, [promise, take, job] {
            promise->addResult(take(*job));
            promise->finish();
            job->deleteLater();
        });
        job->start();
    });
}

} // namespace

QtKeychainSecretStore::QtKeychainSecretStore(QString service)
    : m_service(std::move(service))
{ }

void QtKeychainSecretStore::read(const QString& account, QObject* context, ReadDone done)
{
    runOnJobThread<QKeychain::ReadPasswordJob, ReadResult>(
        m_service, context, [account](QKeychain::ReadPasswordJob& job) { job.setKey(account); },
        [](const QKeychain::ReadPasswordJob& job) {
            const Status status = statusOf(job);
            return ReadResult{status, status == Status::ok ? job.binaryData() : QByteArray()};
        },
        std::move(done));
}

void QtKeychainSecretStore::write(const QString& account, const QByteArray& secret, QObject* context, Done done)
{
    runOnJobThread<QKeychain::WritePasswordJob, Status>(
        m_service, context,
        [account, secret](QKeychain::WritePasswordJob& job) {
            job.setKey(account);
            job.setBinaryData(secret);
        },
        [](const QKeychain::WritePasswordJob& job) { return statusOf(job); }, std::move(done));
}

void QtKeychainSecretStore::remove(const QString& account, QObject* context, Done done)
{
    runOnJobThread<QKeychain::DeletePasswordJob, Status>(
        m_service, context, [account](QKeychain::DeletePasswordJob& job) { job.setKey(account); },
        [](const QKeychain::DeletePasswordJob& job) { return statusOf(job); }, std::move(done));
}
