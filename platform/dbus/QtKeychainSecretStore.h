#pragma once

#include "platform/SecretStore.h"

// The freedesktop Secret Service (gnome-keyring, KeePassXC, KWallet's bridge) on the session bus of
// $DBUS_SESSION_BUS_ADDRESS, through QtKeychain. Items are kept under the service name `service` and
// the account name given per call. Each call runs its QtKeychain job on one thread that all stores of
// the process share (QtKeychain queues its jobs on the thread of the first job, one after another), so
// no caller ever waits for the service. The thread ends with the application object; answers still
// due then are dropped.
class QtKeychainSecretStore final : public SecretStore
{
public:
    explicit QtKeychainSecretStore(QString service);

    void read(const QString& account, QObject* context, ReadDone done) override;
    void write(const QString& account, const QByteArray& secret, QObject* context, Done done) override;
    void remove(const QString& account, QObject* context, Done done) override;

private:
    QString m_service;
};
