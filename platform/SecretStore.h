#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

// Small secrets (a session token) kept by the desktop's secret service, one per account name.
// Every call, made on the thread of `context`, returns at once: a secret service may take long to
// answer, or hang. Its answer comes later through that thread's event loop (never before the call
// returned), in the order the calls were made; it is dropped when `context` is gone by then. Nothing here keeps a copy
// of a secret in memory or on disk, and no error text carries a secret.
class SecretStore
{
public:
    // The values are also the exit codes of the keyring helper (app/keyring), one per status.
    enum class Status {
        ok = 0,
        notFound = 1, // read or remove: no secret under this account
        unavailable = 2, // no secret service can be reached on this desktop (no bus, nothing answering)
        failed = 3, // the service answered with an error (locked, refused, ...)
    };
    struct ReadResult
    {
        Status status;
        QByteArray secret; // the stored bytes when status is ok
    };
    using ReadDone = std::function<void(const ReadResult&)>;
    using Done = std::function<void(Status)>;

    virtual ~SecretStore() = default;
    virtual void read(const QString& account, QObject* context, ReadDone done) = 0;
    // Stores `secret` under `account`, replacing what was there.
    virtual void write(const QString& account, const QByteArray& secret, QObject* context, Done done) = 0;
    virtual void remove(const QString& account, QObject* context, Done done) = 0;
};
