#pragma once

#include "platform/SecretStore.h"

// The freedesktop Secret Service (gnome-keyring, KeePassXC, KWallet's bridge) on the session bus of
// $DBUS_SESSION_BUS_ADDRESS, through QtKeychain. Items are kept under the service name `service` and
// the account name given per call. Each call runs its QtKeychain job on one thread that all stores of
// the process share (QtKeychain queues its jobs on the thread of the first job) and waits for it: the
// caller's thread runs no event loop meanwhile, so nothing else of the caller's runs in the middle of a
// call, and any thread may call. The thread ends with the application object.
class QtKeychainSecretStore final : public SecretStore
{
public:
    explicit QtKeychainSecretStore(QString service);

    ReadResult read(const QString& account) override;
    Status write(const QString& account, const QByteArray& secret) override;
    Status remove(const QString& account) override;

private:
    QString m_service;
};
