#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class Settings;

// The last dictation results, newest first, kept in the settings store, and the date of the first
// dictation. Main thread, apart from reads of `entries()` (no locks).
class HistoryStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<HistoryStore::Entry> entries READ entries WRITE setEntries NOTIFY entriesChanged)

public:
    struct Entry
    {
        QString id; // upper-case UUID text
        QString text;
        QDateTime timestamp;
        std::optional<double> durationSeconds;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    static constexpr int maxEntries = 100;
    static constexpr const char* storageKey = "vumoTranscriptionHistory";
    static constexpr const char* firstUseDateKey = "vumoFirstUseDate";

    // The application's instance, created on first use (in app/).
    static HistoryStore& shared();

    // Loads the stored history.
    explicit HistoryStore(Settings& settings, QObject* parent = nullptr);

    virtual QList<Entry> entries() const { return m_entries; }
    virtual void setEntries(const QList<Entry>& entries);
    virtual std::optional<QDateTime> firstUseDate() const;
    virtual void add(const QString& text, std::optional<double> durationSeconds);
    virtual void load();
    virtual void save();

    // The stored form: a JSON array, timestamps in seconds since 2001-01-01 00:00:00 UTC.
    // `encode` fails (nullopt, with `error` set) on a duration JSON cannot hold (NaN, infinity); the
    // elements of `after` follow the entries as they are.
    static std::optional<QByteArray> encode(const QList<Entry>& entries, QString* error, const QJsonArray& after = {});
    // An entry whose timestamp is a number outside the years 1 to 9999 is left out of the list and
    // added to `impossible` when given; any other element that is not an entry fails the whole value.
    static std::optional<QList<Entry>> decode(const QByteArray& json, QString* error, QJsonArray* impossible = nullptr);

signals:
    void entriesChanged();

private:
    Settings& m_settings;
    QList<Entry> m_entries;
    QJsonArray m_impossibleEntries; // stored, left out of the list, and saved back after it
};

// Removes every entry with this id, keeping the others in order. Deleting a history row applies it to
// `HistoryStore::entries()`, sets the result and saves.
void removeHistoryEntries(QList<HistoryStore::Entry>& entries, const QString& id);
