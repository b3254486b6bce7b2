#include "platform/Defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

using State = DefaultsFile::Contents::State;

// Each entry is stored as {"<type>": value}, so the type survives a restart even where JSON has none
// (data and dates) or folds two into one (integers and reals).
const char* typeName(Defaults::Type type)
{
    switch (type) {
    case Defaults::Type::string:
        return "string";
    case Defaults::Type::boolean:
        return "boolean";
    case Defaults::Type::integer:
        return "integer";
    case Defaults::Type::real:
        return "real";
    case Defaults::Type::data:
        return "data";
    case Defaults::Type::date:
        return "date";
    }
    return "";
}

std::optional<Defaults::Type> typeFromName(const QString& name)
{
    for (auto type : {Defaults::Type::string, Defaults::Type::boolean, Defaults::Type::integer, Defaults::Type::real,
                      Defaults::Type::data, Defaults::Type::date}) {
        if (name == QLatin1String(typeName(type)))
            return type;
    }
    return std::nullopt;
}

QJsonValue encodeValue(Defaults::Type type, const QVariant& value)
{
    switch (type) {
    case Defaults::Type::string:
        return value.toString();
    case Defaults::Type::boolean:
        return value.toBool();
    case Defaults::Type::integer:
        return value.toLongLong();
    case Defaults::Type::real:
        return value.toDouble();
    case Defaults::Type::data:
        return QString::fromLatin1(value.toByteArray().toBase64());
    case Defaults::Type::date:
        return value.toDateTime().toUTC().toString(Qt::ISODateWithMs);
    }
    return {};
}

std::optional<QVariant> decodeValue(Defaults::Type type, const QJsonValue& json)
{
    switch (type) {
    case Defaults::Type::string:
        if (json.isString())
            return json.toString();
        break;
    case Defaults::Type::boolean:
        if (json.isBool())
            return json.toBool();
        break;
    case Defaults::Type::integer:
        if (json.isDouble() && json.toInteger(0) == json.toInteger(1))
            return json.toInteger();
        break;
    case Defaults::Type::real:
        if (json.isDouble())
            return json.toDouble();
        break;
    case Defaults::Type::data:
        if (json.isString()) {
            auto bytes = QByteArray::fromBase64Encoding(json.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
            if (bytes)
                return *bytes;
        }
        break;
    case Defaults::Type::date:
        if (json.isString()) {
            auto date = QDateTime::fromString(json.toString(), Qt::ISODateWithMs);
            if (date.isValid())
                return date;
        }
        break;
    }
    return std::nullopt;
}

} // namespace

Defaults::Defaults(const QString& domain, const QString& directory)
    : m_file(QDir(directory).filePath(QString(domain).replace(QLatin1Char('/'), QLatin1Char('_')) +
                                      QStringLiteral(".json")))
    , m_watch(m_file.path())
{
    load();
    if (QCoreApplication* application = QCoreApplication::instance())
        m_flushOnQuit = QObject::connect(application, &QCoreApplication::aboutToQuit, [this] { flush(); });
    m_writer = std::thread([this] { runWriter(); });
}

Defaults::~Defaults()
{
    QObject::disconnect(m_flushOnQuit);
    flush();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_watch.wake();
    m_writer.join();
}

QString Defaults::configDirectory()
{
    const QString overridden = qEnvironmentVariable("VUMO_CONFIG_DIR");
    if (!overridden.isEmpty())
        return overridden;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/vumo");
}

std::optional<QString> Defaults::string(const QString& key) const
{
    auto value = read(key, Type::string);
    return value ? std::optional(value->toString()) : std::nullopt;
}

std::optional<bool> Defaults::boolean(const QString& key) const
{
    auto value = read(key, Type::boolean);
    return value ? std::optional(value->toBool()) : std::nullopt;
}

std::optional<qint64> Defaults::integer(const QString& key) const
{
    auto value = read(key, Type::integer);
    return value ? std::optional(value->toLongLong()) : std::nullopt;
}

std::optional<double> Defaults::real(const QString& key) const
{
    auto value = read(key, Type::real);
    return value ? std::optional(value->toDouble()) : std::nullopt;
}

std::optional<QByteArray> Defaults::data(const QString& key) const
{
    auto value = read(key, Type::data);
    return value ? std::optional(value->toByteArray()) : std::nullopt;
}

std::optional<QDateTime> Defaults::date(const QString& key) const
{
    auto value = read(key, Type::date);
    return value ? std::optional(value->toDateTime()) : std::nullopt;
}

bool Defaults::contains(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_entries.values.contains(key) || m_entries.foreign.contains(key);
}

bool Defaults::copy(const QString& from, const QString& to)
{
    std::lock_guard lock(m_mutex);
    const auto known = m_entries.values.constFind(from);
    if (known != m_entries.values.cend()) {
        const Value value = *known;
        m_entries.foreign.remove(to);
        m_entries.values.insert(to, value);
    } else if (m_entries.foreign.contains(from)) {
        const QJsonValue found = m_entries.foreign.value(from);
        m_entries.values.remove(to);
        m_entries.foreign.insert(to, found);
    } else {
        return false;
    }
    m_changed.insert(to, ++m_lastChange);
    requestWrite();
    return true;
}

void Defaults::setString(const QString& key, const QString& value)
{
    write(key, Value{Type::string, value});
}

void Defaults::setBoolean(const QString& key, bool value)
{
    write(key, Value{Type::boolean, value});
}

void Defaults::setInteger(const QString& key, qint64 value)
{
    write(key, Value{Type::integer, value});
}

void Defaults::setReal(const QString& key, double value)
{
    // JSON has no NaN or infinity; such a value cannot be stored and leaves the key absent.
    write(key, std::isfinite(value) ? std::optional(Value{Type::real, value}) : std::nullopt);
}

void Defaults::setData(const QString& key, const QByteArray& value)
{
    write(key, Value{Type::data, value});
}

void Defaults::setDate(const QString& key, const QDateTime& value)
{
    write(key, value.isValid() ? std::optional(Value{Type::date, value.toUTC()}) : std::nullopt);
}

void Defaults::remove(const QString& key)
{
    write(key, std::nullopt);
}

std::optional<QVariant> Defaults::read(const QString& key, Type type) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_entries.values.constFind(key);
    if (found == m_entries.values.constEnd() || found->type != type)
        return std::nullopt;
    return found->value;
}

void Defaults::write(const QString& key, std::optional<Value> value)
{
    std::lock_guard lock(m_mutex);
    const bool hadForeign = m_entries.foreign.contains(key);
    m_entries.foreign.remove(key);
    if (value)
        m_entries.values.insert(key, *value);
    else if (!m_entries.values.remove(key) && !hadForeign)
        return;
    m_changed.insert(key, ++m_lastChange);
    requestWrite();
}

// With m_mutex held.
void Defaults::requestWrite()
{
    if (!m_opened || m_writeRequested)
        return;
    m_writeRequested = true;
    m_watch.wake();
}

bool Defaults::flush()
{
    std::unique_lock lock(m_mutex);
    const quint64 target = m_lastChange;
    if (m_stored >= target)
        return true;
    if (!m_opened)
        return false;
    requestWrite(); // the next round takes every change so far, those a failed round left too
    const quint64 round = m_roundsStarted + 1;
    m_roundFinished.wait(lock, [&] { return m_roundsFinished >= round; });
    return m_stored >= target;
}

void Defaults::load()
{
    DefaultsFile::Contents disk = m_file.read();
    if (disk.state == State::unreadable) {
        // Under the lock, so that a file another store has just set aside and written anew is read, not moved.
        const auto lock = m_file.lock();
        disk = m_file.read();
        if (disk.state == State::unreadable && !m_file.setAside(disk.why))
            m_opened = false;
    }
    if (disk.state == State::inaccessible) {
        // Unreadable but present: keep it untouched and never overwrite it this run.
        m_opened = false;
        std::fprintf(stderr, "Defaults: cannot read %s (%s)\n", qPrintable(m_file.path()), qPrintable(disk.why));
    }
    if (disk.state == State::readable) {
        m_entries = decode(disk.entries);
        m_stamp = disk.stamp;
    }
}

void Defaults::runWriter()
{
    for (;;) {
        const bool changedOnDisk = m_watch.wait();
        bool writeRequested = false;
        bool stopping = false;
        {
            std::lock_guard lock(m_mutex);
            writeRequested = m_writeRequested;
            stopping = m_stopping;
        }
        if (changedOnDisk)
            pickUpChanges();
        if (writeRequested)
            writeChanges();
        if (stopping)
            return;
    }
}

void Defaults::pickUpChanges()
{
    if (!m_opened || m_file.stamp() == m_stamp)
        return;
    const DefaultsFile::Contents disk = m_file.read();
    // A file that another program is still writing in place may not read yet; its next change is seen again.
    if (disk.state == State::readable || disk.state == State::absent) {
        m_stamp = disk.stamp;
        adopt(disk.entries);
    }
}

void Defaults::writeChanges()
{
    Snapshot snapshot;
    {
        std::lock_guard lock(m_mutex);
        m_writeRequested = false;
        ++m_roundsStarted;
        snapshot = {m_entries, m_changed, m_lastChange};
    }
    const bool stored = snapshot.changed.isEmpty() || store(snapshot);

    std::lock_guard lock(m_mutex);
    ++m_roundsFinished;
    if (stored) {
        m_stored = std::max(m_stored, snapshot.through);
        for (auto it = snapshot.changed.cbegin(); it != snapshot.changed.cend(); ++it) {
            if (m_changed.value(it.key()) == it.value()) // not changed again meanwhile
                m_changed.remove(it.key());
        }
    }
    m_roundFinished.notify_all();
}

bool Defaults::store(const Snapshot& snapshot)
{
    const auto lock = m_file.lock();
    if (!lock)
        return false;
    // When another writer has replaced the file since this store last read or wrote it, only this store's
    // changes go over what is there now.
    std::optional<QJsonObject> onDisk;
    if (m_file.stamp() != m_stamp) {
        const DefaultsFile::Contents disk = m_file.read();
        switch (disk.state) {
        case State::absent:
        case State::readable:
            onDisk = disk.entries;
            break;
        case State::unreadable: // kept aside; what this store holds is the best copy left
            if (!m_file.setAside(disk.why))
                return false;
            break;
        case State::inaccessible:
            std::fprintf(stderr, "Defaults: cannot read %s (%s); nothing written\n", qPrintable(m_file.path()),
                         qPrintable(disk.why));
            return false;
        }
    }
    const QJsonObject entries = onDisk ? applied(*onDisk, snapshot) : encode(snapshot.entries);
    const std::optional<DefaultsFile::Stamp> stamp = m_file.save(entries);
    if (!stamp)
        return false;
    m_stamp = stamp;
    if (onDisk)
        adopt(entries);
    return true;
}

void Defaults::adopt(const QJsonObject& onDisk)
{
    Entries entries = decode(onDisk); // before taking the mutex: large values take a while
    std::lock_guard lock(m_mutex);
    // This store's changes that are not on disk yet stay as they are.
    for (auto it = m_changed.cbegin(); it != m_changed.cend(); ++it) {
        entries.foreign.remove(it.key());
        entries.values.remove(it.key());
        const auto mine = m_entries.values.constFind(it.key());
        if (mine != m_entries.values.cend())
            entries.values.insert(it.key(), *mine);
        else if (m_entries.foreign.contains(it.key())) // a copy of a value of another version
            entries.foreign.insert(it.key(), m_entries.foreign.value(it.key()));
    }
    m_entries = std::move(entries);
}

Defaults::Entries Defaults::decode(const QJsonObject& entries)
{
    Entries decoded;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const auto type = entry.size() == 1 ? typeFromName(entry.begin().key()) : std::nullopt;
        const auto value = type ? decodeValue(*type, entry.begin().value()) : std::nullopt;
        if (value)
            decoded.values.insert(it.key(), Value{*type, *value});
        else
            decoded.foreign.insert(it.key(), it.value()); // not ours to judge: written back as found
    }
    return decoded;
}

QJsonObject Defaults::encode(const Entries& entries)
{
    QJsonObject encoded = entries.foreign;
    for (auto it = entries.values.constBegin(); it != entries.values.constEnd(); ++it)
        encoded.insert(it.key(), encodedEntry(*it));
    return encoded;
}

QJsonObject Defaults::applied(QJsonObject onDisk, const Snapshot& snapshot)
{
    for (auto it = snapshot.changed.cbegin(); it != snapshot.changed.cend(); ++it) {
        const auto found = snapshot.entries.values.constFind(it.key());
        if (found != snapshot.entries.values.cend())
            onDisk.insert(it.key(), encodedEntry(*found));
        else if (snapshot.entries.foreign.contains(it.key()))
            onDisk.insert(it.key(), snapshot.entries.foreign.value(it.key()));
        else
            onDisk.remove(it.key());
    }
    return onDisk;
}

QJsonObject Defaults::encodedEntry(const Value& value)
{
    return QJsonObject{{QLatin1String(typeName(value.type)), encodeValue(value.type, value.value)}};
}
