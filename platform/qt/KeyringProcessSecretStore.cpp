#include "platform/qt/KeyringProcessSecretStore.h"
#include "platform/qt/AnswerOnContextThread.h"

#include <QCoreApplication>
#include <QProcess>
#include <QPromise>
#include <QThread>

namespace {

SecretStore::Status statusOfExitCode(int code)
{
    using Status = SecretStore::Status;
    for (Status status : {Status::ok, Status::notFound, Status::unavailable, Status::failed}) {
        if (code == static_cast<int>(status))
            return status;
    }
    return Status::failed; // a usage error: this program and its helper do not match
}

SecretStore::ReadResult resultOf(QProcess& helper, int exitCode, QProcess::ExitStatus exitStatus)
{
    if (exitStatus != QProcess::NormalExit)
        return {SecretStore::Status::failed, {}};
    const SecretStore::Status status = statusOfExitCode(exitCode);
    return {status, status == SecretStore::Status::ok ? helper.readAllStandardOutput() : QByteArray()};
}

} // namespace

KeyringProcessSecretStore::KeyringProcessSecretStore(QString service, QString helper)
    : m_service(std::move(service))
    , m_helper(std::move(helper))
{
    // Owned by the application object when on its thread, so that its end kills a running helper.
    QCoreApplication* app = QCoreApplication::instance();
    m_home = new QObject(app && app->thread() == QThread::currentThread() ? app : nullptr);
}

KeyringProcessSecretStore::~KeyringProcessSecretStore()
{
    delete m_home.data(); // a running helper with it (QProcess kills it)
}

void KeyringProcessSecretStore::read(const QString& account, QObject* context, ReadDone done)
{
    enqueue("read", account, {}, context, std::move(done));
}

void KeyringProcessSecretStore::write(const QString& account, const QByteArray& secret, QObject* context, Done done)
{
    enqueue("write", account, secret, context, [done = std::move(done)](const ReadResult& result) {
        done(result.status);
    });
}

void KeyringProcessSecretStore::remove(const QString& account, QObject* context, Done done)
{
    enqueue("remove", account, {}, context, [done = std::move(done)](const ReadResult& result) {
        done(result.status);
    });
}

// A call still queued or running when the store or the application goes gets no answer.
void KeyringProcessSecretStore::enqueue(const char* operation, const QString& account, const QByteArray& input,
                                        QObject* context, ReadDone done)
{
    if (!m_home)
        return; // the application is gone
    Call call{{QString::fromLatin1(operation), m_service, account}, input,
              answerOnContextThread<ReadResult>(context, std::move(done))};
    QMetaObject::invokeMethod(m_home, [this, call = std::move(call)] {
        m_calls.push_back(call);
        if (m_calls.size() == 1)
            startNext();
    });
}

void KeyringProcessSecretStore::startNext()
{
    if (m_calls.empty())
        return;
    auto* helper = new QProcess(m_home);
    helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(helper, &QProcess::finished, m_home,
                     [this, helper](int exitCode, QProcess::ExitStatus exitStatus) {
                         finish(helper, resultOf(*helper, exitCode, exitStatus));
                     });
    // Queued: a helper that cannot start may say so inside start().
    QObject::connect(
        helper, &QProcess::errorOccurred, m_home,
        [this, helper](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                finish(helper, {Status::unavailable, {}});
        },
        Qt::QueuedConnection);
    helper->start(m_helper, m_calls.front().arguments);
    if (helper->state() == QProcess::NotRunning)
        return;
    helper->write(m_calls.front().input);
    helper->closeWriteChannel();
}

void KeyringProcessSecretStore::finish(QProcess* helper, ReadResult result)
{
    helper->deleteLater();
    Call call = std::move(m_calls.front());
    m_calls.pop_front();
    call.promise->addResult(std::move(result));
    call.promise->finish();
    startNext();
}
