#include "platform/DefaultsFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using State = DefaultsFile::Contents::State;

DefaultsFile::Stamp stampOf(const struct stat& info)
{
    return {qint64(info.st_dev), qint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

DefaultsFile::Contents failed(State state, const QString& why)
{
    return {state, {}, std::nullopt, why};
}

class ClosedOnExit
{
public:
    explicit ClosedOnExit(int fd)
        : m_fd(fd)
    { }
    ~ClosedOnExit() { ::close(m_fd); }
    ClosedOnExit(const ClosedOnExit&) = delete;
    ClosedOnExit& operator=(const ClosedOnExit&) = delete;

private:
    int m_fd;
};

// Reads up to `size` bytes; fewer when the file shrank meanwhile.
std::optional<QByteArray> readAll(int fd, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        filled += count;
    }
    bytes.truncate(filled);
    return bytes;
}

std::nullopt_t cannotWrite(const QString& path, const QString& why)
{
    std::fprintf(stderr, "Defaults: cannot write %s (%s); the previous file is kept\n", qPrintable(path),
                 qPrintable(why));
    return std::nullopt;
}

} // namespace

DefaultsFile::Lock::Lock(Lock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{ }

DefaultsFile::Lock::~Lock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

std::optional<DefaultsFile::Stamp> DefaultsFile::stamp() const
{
    struct stat info{};
    if (::stat(QFile::encodeName(m_path).constData(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

DefaultsFile::Contents DefaultsFile::read() const
{
    // Non-blocking, so that a FIFO in the file's place does not wait for a writer; fstat then tells what was
    // opened, and only a regular file of a sane size is read (a link to /dev/zero never ends).
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? Contents{} : failed(State::inaccessible, errnoText(errno));
    const ClosedOnExit closer(fd);
    struct stat info{};
    if (::fstat(fd, &info) != 0)
        return failed(State::inaccessible, errnoText(errno));
    if (S_ISDIR(info.st_mode))
        return failed(State::inaccessible, errnoText(EISDIR));
    if (!S_ISREG(info.st_mode))
        return failed(State::unreadable, QStringLiteral("not a regular file"));
    if (info.st_size > sizeCap)
        return failed(State::unreadable, QStringLiteral("larger than 512 MB"));
    const std::optional<QByteArray> bytes = readAll(fd, info.st_size);
    if (!bytes)
        return failed(State::inaccessible, errnoText(errno));

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return failed(State::unreadable, error.errorString());
    if (!document.isObject())
        return failed(State::unreadable, QStringLiteral("not an object"));
    return {State::readable, document.object(), stampOf(info), {}};
}

std::optional<DefaultsFile::Lock> DefaultsFile::lock() const
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const QString lockPath = m_path + QStringLiteral(".lock");
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "Defaults: cannot open the lock file %s (%s)\n", qPrintable(lockPath),
                     qPrintable(errnoText(errno)));
        return std::nullopt;
    }
    Lock lock(fd);
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "Defaults: cannot lock %s (%s)\n", qPrintable(lockPath), qPrintable(errnoText(errno)));
            return std::nullopt;
        }
    }
    return lock;
}

std::optional<DefaultsFile::Stamp> DefaultsFile::save(const QJsonObject& entries) const
{
    const QByteArray bytes = QJsonDocument(entries).toJson(QJsonDocument::Indented);
    // QSaveFile writes a temporary file and renames it over the old one, so readers and crashes never see
    // half a file. On a full disk write() may store only part of the bytes without reporting an error, and
    // commit() would then rename the cut-off file over the good one: so every step is checked, and any
    // failure drops the temporary file instead.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return cannotWrite(m_path, file.errorString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    errno = 0;
    const qint64 written = file.write(bytes);
    const int writeError = errno;
    QString why;
    struct stat info{};
    if (written != bytes.size())
        why = QStringLiteral("%1 of %2 bytes written: %3").arg(qMax(written, qint64(0))).arg(bytes.size())
                  .arg(errnoText(writeError));
    else if (!file.flush())
        why = file.errorString();
    else if (::fsync(file.handle()) != 0 || ::fstat(file.handle(), &info) != 0)
        why = errnoText(errno);
    if (!why.isEmpty()) {
        file.cancelWriting(); // the temporary file goes with `file`
        return cannotWrite(m_path, why);
    }
    if (!file.commit())
        return cannotWrite(m_path, file.errorString());
    return stampOf(info);
}

bool DefaultsFile::setAside(const QString& why) const
{
    const QString aside = m_path + QStringLiteral(".unreadable-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // rename(2) moves a link itself, never what it points to.
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(aside).constData()) == 0) {
        std::fprintf(stderr, "Defaults: %s is unreadable (%s); kept as %s\n", qPrintable(m_path), qPrintable(why),
                     qPrintable(aside));
        return true;
    }
    std::fprintf(stderr, "Defaults: %s is unreadable (%s) and could not be moved aside\n", qPrintable(m_path),
                 qPrintable(why));
    return false;
}
