#pragma once

#include <QByteArray>
#include <QString>

// Lets one thread sleep until the file at a path may have changed (written, created, replaced, moved or
// deleted) or until another thread wakes it. The directory is watched (inotify), so the watch survives the
// file being replaced; a directory that does not exist yet is watched from the first wait() after it appears.
// Without inotify, wait() only wakes for wake().
class PathWatch
{
public:
    explicit PathWatch(const QString& path);
    ~PathWatch();
    PathWatch(const PathWatch&) = delete;
    PathWatch& operator=(const PathWatch&) = delete;

    // Blocks until either happens; true when the file may have changed. Only one thread may wait.
    bool wait();
    // Any thread; a wake-up before wait() is not lost.
    void wake();

private:
    void watchDirectory();
    bool readEvents();

    QByteArray m_directory;
    QByteArray m_name;
    int m_inotify = -1;
    int m_watch = -1;
    int m_wakeup = -1;
};
