#pragma once

#include "platform/DefaultsFile.h"
#include "platform/PathWatch.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QMetaObject>
#include <QString>
#include <QVariant>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// A user-defaults domain: typed values under string keys, kept in one JSON file per domain.
// Safe to use from any thread. Values live in memory: a value set reads back at once, and reads never wait
// for the disk. The file follows shortly on a writer thread of the store's own, which coalesces writes and
// replaces the file atomically, so a crash leaves either the previous or the new file, and a failed write
// (a full disk) leaves the previous one and keeps the change for the next write. Several stores and
// processes may share a domain's file: each write applies only the keys this store changed over what the
// file holds by then, and a change made to the file by another writer shows in the values shortly after.
// A value read with another type than it was stored with reads as absent.
class Defaults
{
public:
    enum class Type { string, boolean, integer, real, data, date };

    static constexpr const char* standardDomain = "vumo";
    static constexpr const char* hiToolboxDomain = "com.apple.HIToolbox";

    // `directory` holds the domain's file; it is created on the first write. Reads the file now. When a
    // QCoreApplication exists, the store flushes as it is about to quit; a change made after that reaches
    // the disk through flush() or the destructor.
    Defaults(const QString& domain, const QString& directory);
    // Flushes.
    ~Defaults();
    Defaults(const Defaults&) = delete;
    Defaults& operator=(const Defaults&) = delete;

    // $VUMO_CONFIG_DIR, else $XDG_CONFIG_HOME/vumo, else ~/.config/vumo.
    static QString configDirectory();

    QString filePath() const { return m_file.path(); }
    // False when the domain's file exists but could not be read; the store then starts empty and never
    // writes the file.
    bool opened() const { return m_opened; }

    std::optional<QString> string(const QString& key) const;
    std::optional<bool> boolean(const QString& key) const;
    std::optional<qint64> integer(const QString& key) const;
    std::optional<double> real(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    std::optional<QDateTime> date(const QString& key) const;
    // Whether `key` holds a value of any type, one this version cannot read included.
    bool contains(const QString& key) const;

    void setString(const QString& key, const QString& value);
    void setBoolean(const QString& key, bool value);
    void setInteger(const QString& key, qint64 value);
    void setReal(const QString& key, double value);
    void setData(const QString& key, const QByteArray& value);
    void setDate(const QString& key, const QDateTime& value);
    void remove(const QString& key);
    // Stores under `to` what `from` holds, of any type (one this version cannot read included, which is
    // written back as found); false, with nothing changed, when `from` holds nothing.
    bool copy(const QString& from, const QString& to);

    // Blocks until every change made before the call has been written, or its write failed (and was logged).
    // True when all of them are on disk.
    bool flush();

private:
    struct Value
    {
        Type type;
        QVariant value;
    };
    struct Entries
    {
        QHash<QString, Value> values;
        QJsonObject foreign; // entries of a shape this version does not know, written back as found
    };
    struct Snapshot
    {
        Entries entries;
        QHash<QString, quint64> changed;
        quint64 through = 0;
    };

    static Entries decode(const QJsonObject& entries);
    static QJsonObject encode(const Entries& entries);
    static QJsonObject applied(QJsonObject onDisk, const Snapshot& snapshot);
    static QJsonObject encodedEntry(const Value& value);

    std::optional<QVariant> read(const QString& key, Type type) const;
    void write(const QString& key, std::optional<Value> value);
    void requestWrite();
    void load();

    // The writer thread.
    void runWriter();
    void pickUpChanges();
    void writeChanges();
    bool store(const Snapshot& snapshot);
    void adopt(const QJsonObject& onDisk);

    DefaultsFile m_file;
    bool m_opened = true;
    mutable std::mutex m_mutex;
    std::condition_variable m_roundFinished;
    Entries m_entries;
    QHash<QString, quint64> m_changed; // keys set or removed and not yet on disk, with their latest change
    quint64 m_lastChange = 0;          // changes are numbered 1, 2, ...
    quint64 m_stored = 0;              // every change up to this one is on disk
    bool m_writeRequested = false;     // cleared as a round of writing takes its snapshot
    quint64 m_roundsStarted = 0;
    quint64 m_roundsFinished = 0;
    bool m_stopping = false;
    std::optional<DefaultsFile::Stamp> m_stamp; // writer thread: the version of the file the values reflect
    PathWatch m_watch;
    QMetaObject::Connection m_flushOnQuit;
    std::thread m_writer;
};
