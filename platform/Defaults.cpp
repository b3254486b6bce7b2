#include "platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include <cstdio>

namespace {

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

QJsonValue encode(Defaults::Type type, const QVariant& value)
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

std::optional<QVariant> decode(Defaults::Type type, const QJsonValue& json)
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
    : m_filePath(QDir(directory).filePath(QString(domain).replace(QLatin1Char('/'), QLatin1Char('_')) +
                                          QStringLiteral(".json")))
{
    load();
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
    return m_values.contains(key);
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
    auto found = m_values.constFind(key);
    if (found == m_values.constEnd() || found->type != type)
        return std::nullopt;
    return found->value;
}

void Defaults::write(const QString& key, std::optional<Value> value)
{
    std::lock_guard lock(m_mutex);
    const bool hadForeign = m_foreign.contains(key);
    m_foreign.remove(key);
    if (value)
        m_values.insert(key, *value);
    else if (!m_values.remove(key) && !hadForeign)
        return;
    if (m_opened)
        save();
}

void Defaults::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // Unreadable but present: keep it untouched and never overwrite it this run.
        m_opened = false;
        std::fprintf(stderr, "Defaults: cannot read %s\n", qPrintable(m_filePath));
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        moveAside(error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not an object"));
        return;
    }
    const QJsonObject entries = document.object();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const auto type = entry.size() == 1 ? typeFromName(entry.begin().key()) : std::nullopt;
        const auto value = type ? decode(*type, entry.begin().value()) : std::nullopt;
        if (value)
            m_values.insert(it.key(), Value{*type, *value});
        else
            m_foreign.insert(it.key(), it.value()); // not ours to judge: written back as found
    }
}

void Defaults::moveAside(const QString& why)
{
    const QString aside = m_filePath + QStringLiteral(".unreadable-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (QFile::rename(m_filePath, aside)) {
        std::fprintf(stderr, "Defaults: %s is unreadable (%s); kept as %s\n", qPrintable(m_filePath),
                     qPrintable(why), qPrintable(aside));
        return;
    }
    m_opened = false;
    std::fprintf(stderr, "Defaults: %s is unreadable (%s) and could not be moved aside\n", qPrintable(m_filePath),
                 qPrintable(why));
}

bool Defaults::save() const
{
    QJsonObject entries = m_foreign;
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it)
        entries.insert(it.key(), QJsonObject{{QLatin1String(typeName(it->type)), encode(it->type, it->value)}});

    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // QSaveFile writes a temporary file and renames it over the old one, so readers and crashes
    // never see half a file.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(entries).toJson(QJsonDocument::Indented));
    return file.commit();
}
