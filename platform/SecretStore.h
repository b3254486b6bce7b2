#pragma once

#include <QByteArray>
#include <QString>

// Small secrets (a session token) kept by the desktop's secret service, one per account name.
// Calls block until the service answers; any thread may call them. Nothing here keeps a copy of a
// secret in memory or on disk, and no error text carries a secret.
class SecretStore
{
public:
    enum class Status {
        ok,
        notFound, // read or remove: no secret under this account
        unavailable, // no secret service can be reached on this desktop (no bus, nothing answering)
        failed, // the service answered with an error (locked, refused, ...)
    };
    struct ReadResult
    {
        Status status;
        QByteArray secret; // the stored bytes when status is ok
    };

    virtual ~SecretStore() = default;
    virtual ReadResult read(const QString& account) = 0;
    // Stores `secret` under `account`, replacing what was there.
    virtual Status write(const QString& account, const QByteArray& secret) = 0;
    virtual Status remove(const QString& account) = 0;
};
