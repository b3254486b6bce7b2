// Tries every call of the secret store on the session bus it is given and exits 0 when each reports
// the store unavailable. Secret Service clients keep their first bus connection for the life of the
// process, so each bus a test tries gets a process of its own.
#include "platform/dbus/QtKeychainSecretStore.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QtKeychainSecretStore store(QStringLiteral("vumo-test"));
    bool unavailable = store.write(QStringLiteral("account"), "secret") == SecretStore::Status::unavailable;
    const SecretStore::ReadResult read = store.read(QStringLiteral("account"));
    unavailable = unavailable && read.status == SecretStore::Status::unavailable && read.secret.isEmpty();
    unavailable = unavailable && store.remove(QStringLiteral("account")) == SecretStore::Status::unavailable;
    if (!unavailable)
        std::fputs("the secret store answered without a Secret Service\n", stderr);
    return unavailable ? 0 : 1;
}
