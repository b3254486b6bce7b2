#pragma once

#include <QString>

// An exclusive lock on a file, held by this process until the lock is destroyed or the process ends,
// however it ends: the kernel's advisory lock on the open file (flock), which goes with its holder. A
// file a holder left behind (empty, garbled, written on another host) therefore never blocks; its
// content decides nothing and only tells a person which process holds it. The file itself stays. Child
// processes do not inherit the lock.
class FileLock
{
public:
    enum class Result {
        locked, // this process holds it now
        held, // a live process holds it
        failed, // the file cannot be made or locked (errorString() says why)
    };

    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    Result tryLock();
    bool isLocked() const { return m_descriptor >= 0; }
    QString errorString() const { return m_error; }

private:
    QString m_path;
    int m_descriptor = -1;
    QString m_error;
};
