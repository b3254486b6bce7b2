#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The JSON file of one defaults domain on disk. Reads accept only a regular file of at most `sizeCap` bytes
// and never block on what stands in its place. Saves replace the file atomically and fail rather than leave
// a cut-off file. Writers of one file take turns through `lock()`. Not thread-safe; failures are logged to
// standard error.
class DefaultsFile
{
public:
    static constexpr qint64 sizeCap = qint64(512) << 20;

    // One version of the file: a file that was replaced or rewritten has another stamp.
    struct Stamp
    {
        qint64 device = 0;
        qint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };

    struct Contents
    {
        enum class State {
            absent,
            readable,
            unreadable,  // the wrong kind of file or not a JSON object: to be set aside
            inaccessible // cannot be opened (no permission, a directory): to be left alone
        };
        State state = State::absent;
        QJsonObject entries;        // when readable
        std::optional<Stamp> stamp; // of the version read, when readable
        QString why;                // when unreadable or inaccessible
    };

    // Held while it lives: an exclusive advisory lock (flock) on "<file>.lock" beside the file.
    class Lock
    {
    public:
        explicit Lock(int fd)
            : m_fd(fd)
        { }
        Lock(Lock&& other) noexcept;
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        Lock& operator=(Lock&&) = delete;
        ~Lock();

    private:
        int m_fd;
    };

    explicit DefaultsFile(const QString& path)
        : m_path(path)
    { }

    QString path() const { return m_path; }
    // The version at the path now (a link is followed); nullopt when nothing is there.
    std::optional<Stamp> stamp() const;
    Contents read() const;
    // Blocks until no other writer holds the lock; creates the directory. Nullopt when it cannot be taken.
    std::optional<Lock> lock() const;
    // With the lock held: replaces the file with `entries`, or leaves the previous file whole and returns
    // nullopt. The stamp of the new version.
    std::optional<Stamp> save(const QJsonObject& entries) const;
    // Renames what is at the path (a link itself, never its target) to "<file>.unreadable-<time>".
    bool setAside(const QString& why) const;

private:
    QString m_path;
};
