#include "platform/evdev/EvdevPermissions.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

EvdevPermissions::EvdevPermissions(QString directory)
    : m_directory(std::move(directory))
{ }

bool EvdevPermissions::isTrusted() const
{
    const QDir directory(m_directory);
    const QStringList names = directory.entryList({QStringLiteral("event*")}, QDir::System | QDir::Files);
    for (const QString& name : names) {
        const int fd
            = ::open(QFile::encodeName(directory.filePath(name)).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
    }
    return false;
}

QString EvdevPermissions::howToGrant() const
{
    return QStringLiteral("Vumo reads the Fn key straight from your keyboard, which Linux allows only to members of "
                          "the \"input\" group. Run \"")
        + grantCommand()
        + QStringLiteral("\" in a terminal, then log out and back in: a new group takes effect at the next login.");
}

QString EvdevPermissions::grantCommand() const
{
    return QStringLiteral("sudo usermod -aG input $USER");
}
