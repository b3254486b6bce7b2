// vumo-keyring read|write|remove SERVICE ACCOUNT
// One call of the desktop's secret service for `vumo`, in a short-lived process of its own, so that
// the program never loads the Secret Service's client libraries and the threads they start. The
// secret comes on standard input (write) and goes to standard output (read), never on a command line;
// the exit code is the call's SecretStore::Status, 64 for a command line this helper does not know.
#include "platform/dbus/QtKeychainSecretStore.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

constexpr int usageError = 64;

QByteArray readStandardInput()
{
    QFile input;
    return input.open(stdin, QIODevice::ReadOnly) ? input.readAll() : QByteArray();
}

bool writeStandardOutput(const QByteArray& bytes)
{
    QFile output;
    return output.open(stdout, QIODevice::WriteOnly) && output.write(bytes) == bytes.size() && output.flush();
}

int exitCodeOf(SecretStore::Status status)
{
    return static_cast<int>(status);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString operation = arguments.value(1);
    if (arguments.size() != 4
        || !QStringList{QStringLiteral("read"), QStringLiteral("write"), QStringLiteral("remove")}.contains(operation)) {
        std::fputs("usage: vumo-keyring read|write|remove SERVICE ACCOUNT (the secret to write on standard input)\n",
                   stderr);
        return usageError;
    }
    QtKeychainSecretStore store(arguments.at(2));
    const QString& account = arguments.at(3);
    auto exitWith = [&app](SecretStore::Status status) { app.exit(exitCodeOf(status)); };
    if (operation == QLatin1String("read")) {
        store.read(account, &app, [&](const SecretStore::ReadResult& result) {
            const bool delivered = result.status != SecretStore::Status::ok || writeStandardOutput(result.secret);
            exitWith(delivered ? result.status : SecretStore::Status::failed);
        });
    } else if (operation == QLatin1String("write")) {
        store.write(account, readStandardInput(), &app, exitWith);
    } else {
        store.remove(account, &app, exitWith);
    }
    return QCoreApplication::exec();
}
