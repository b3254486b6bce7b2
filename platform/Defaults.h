#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <mutex>
#include <optional>

// A user-defaults domain: typed values under string keys, kept in one JSON file per domain.
// Safe to use from any thread. Every write replaces the file atomically, so a crash leaves either the
// previous or the new file. A value read with another type than it was stored with reads as absent.
class Defaults
{
public:
    enum class Type { string, boolean, integer, real, data, date };

    static constexpr const char* standardDomain = "vumo";
    static constexpr const char* hiToolboxDomain = "com.apple.HIToolbox";

    // `directory` holds the domain's file; it is created on the first write.
    Defaults(const QString& domain, const QString& directory);

    // $VUMO_CONFIG_DIR, else $XDG_CONFIG_HOME/vumo, else ~/.config/vumo.
    static QString configDirectory();

    QString filePath() const { return m_filePath; }
    // False when the domain's file exists but could not be read; the store then starts empty.
    bool opened() const { return m_opened; }

    std::optional<QString> string(const QString& key) const;
    std::optional<bool> boolean(const QString& key) const;
    std::optional<qint64> integer(const QString& key) const;
    std::optional<double> real(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    std::optional<QDateTime> date(const QString& key) const;
    bool contains(const QString& key) const;

    void setString(const QString& key, const QString& value);
    void setBoolean(const QString& key, bool value);
    void setInteger(const QString& key, qint64 value);
    void setReal(const QString& key, double value);
    void setData(const QString& key, const QByteArray& value);
    void setDate(const QString& key, const QDateTime& value);
    void remove(const QString& key);

private:
    struct Value
    {
        Type type;
        QVariant value;
    };

    std::optional<QVariant> read(const QString& key, Type type) const;
    void write(const QString& key, std::optional<Value> value);
    void load();
    void moveAside(const QString& why);
    bool save() const;

    QString m_filePath;
    bool m_opened = true;
    mutable std::mutex m_mutex;
    QHash<QString, Value> m_values;
    QJsonObject m_foreign; // entries of a shape this version does not know
};
