#pragma once

#include "platform/SecretStore.h"

#include <QPointer>
#include <QStringList>

#include <deque>
#include <memory>

class QProcess;
template <typename T> class QPromise;

// The secret service through the helper program `vumo-keyring`, one short-lived process per call, so
// that this process never loads the Secret Service's client libraries (and the threads they start).
// One helper runs at a time, the other calls wait in order. The secret goes through the helper's
// standard input and output, never its command line. The helpers are started and watched from the
// thread that made the store, which must run a loop. A helper still running when the store goes (or
// the application object, for a store made on its thread) is killed, and its answer dropped.
class KeyringProcessSecretStore final : public SecretStore
{
public:
    // `helper`: the helper's full path (the program's folder, never $PATH).
    KeyringProcessSecretStore(QString service, QString helper);
    ~KeyringProcessSecretStore() override;

    void read(const QString& account, QObject* context, ReadDone done) override;
    void write(const QString& account, const QByteArray& secret, QObject* context, Done done) override;
    void remove(const QString& account, QObject* context, Done done) override;

private:
    struct Call
    {
        QStringList arguments;
        QByteArray input;
        std::shared_ptr<QPromise<ReadResult>> promise;
    };

    void enqueue(const char* operation, const QString& account, const QByteArray& input, QObject* context,
                 ReadDone done);
    void startNext();
    void finish(QProcess* helper, ReadResult result);

    QString m_service;
    QString m_helper;
    QPointer<QObject> m_home; // on the helpers' thread, the parent of the running one; the queue changes there
    std::deque<Call> m_calls; // the first one's helper is running
};
