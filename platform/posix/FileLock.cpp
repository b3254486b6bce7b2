#include "platform/posix/FileLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

FileLock::FileLock(QString path)
    : m_path(std::move(path))
{ }

FileLock::~FileLock()
{
    if (m_descriptor < 0)
        return;
    [[maybe_unused]] const int emptied = ::ftruncate(m_descriptor, 0);
    ::close(m_descriptor); // gives the lock back
}

FileLock::Result FileLock::tryLock()
{
    if (isLocked())
        return Result::locked;
    const int descriptor
        = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        m_error = qt_error_string(errno);
        return Result::failed;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK)
            return Result::held;
        m_error = qt_error_string(error);
        return Result::failed;
    }
    m_descriptor = descriptor;
    const QByteArray holder = QByteArray::number(::getpid()) + '\n';
    [[maybe_unused]] const bool written = ::ftruncate(descriptor, 0) == 0
        && ::pwrite(descriptor, holder.constData(), size_t(holder.size()), 0) == holder.size();
    return Result::locked;
}
