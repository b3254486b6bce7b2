#pragma once

#include "platform/SecretStore.h"

// The freedesktop Secret Service (gnome-keyring, KeePassXC, KWallet's bridge) on the session bus of
// $DBUS_SESSION_BUS_ADDRESS, through QtKeychain. Each call runs a QtKeychain job and waits for it on a
// local event loop. Items are kept under the service name `service` and the account name given per call.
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
