#include "engine/HistoryStore.h"

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/UpperCaseUuid.h"
#include "platform/Defaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// 2001-01-01 00:00:00 UTC in Unix seconds: the reference date of the stored timestamps.
constexpr qint64 referenceDateUnixSeconds = 978307200;

double secondsSinceReference(const QDateTime& moment)
{
    return double(moment.toMSecsSinceEpoch()) / 1000.0 - double(referenceDateUnixSeconds);
}

QDateTime fromSecondsSinceReference(double seconds)
{
    const double msecs = (seconds + double(referenceDateUnixSeconds)) * 1000.0;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(msecs)), Qt::UTC);
}

// An entry object whose timestamp is a number outside the years 1 to 9999 (a damaged entry, or one of
// another program): no dictation happened then, and such dates cost every reader dearly.
bool hasImpossibleTimestamp(const QJsonValue& value)
{
    static const double first = secondsSinceReference(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));
    static const double end = secondsSinceReference(QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC));
    const QJsonValue timestamp = value.toObject().value(QLatin1String("timestamp"));
    const double seconds = timestamp.toDouble();
    return timestamp.isDouble() && !(seconds >= first && seconds < end);
}

std::optional<HistoryStore::Entry> entryFrom(const QJsonValue& value, qsizetype index, QString* error)
{
    const QString where = QStringLiteral("entry ") + QString::number(index) + QStringLiteral(": ");
    if (!value.isObject()) {
        *error = where + QStringLiteral("not an object");
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue text = object.value(QLatin1String("text"));
    const QJsonValue timestamp = object.value(QLatin1String("timestamp"));
    const QJsonValue duration = object.value(QLatin1String("durationSeconds"));
    if (!id.isString() || !text.isString() || !timestamp.isDouble()) {
        *error = where + QStringLiteral("\"id\", \"text\" and \"timestamp\" are required");
        return std::nullopt;
    }
    HistoryStore::Entry entry{id.toString(), text.toString(), fromSecondsSinceReference(timestamp.toDouble()), {}};
    if (duration.isDouble())
        entry.durationSeconds = duration.toDouble();
    else if (!duration.isUndefined() && !duration.isNull()) {
        *error = where + QStringLiteral("\"durationSeconds\" is not a number");
        return std::nullopt;
    }
    return entry;
}

} // namespace

HistoryStore::HistoryStore(Settings& settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
{
    load();
}

void HistoryStore::setEntries(const QList<Entry>& entries)
{
    m_entries = entries;
    emit entriesChanged();
}

std::optional<QDateTime> HistoryStore::firstUseDate() const
{
    return m_settings.firstUseDate();
}

void HistoryStore::add(const QString& text, std::optional<double> durationSeconds)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Entry entry{newUpperCaseUuid(), text, now, durationSeconds};
    if (!m_settings.store().contains(firstUseDateKey))
        m_settings.setFirstUseDate(now);

    QList<Entry> next = m_entries;
    next.prepend(entry);
    if (next.size() > maxEntries)
        next.resize(maxEntries);
    setEntries(next);
    save();
}

void HistoryStore::load()
{
    const std::optional<QByteArray> stored = m_settings.historyData();
    if (!stored)
        return;
    QString error;
    QJsonArray impossible;
    const std::optional<QList<Entry>> decoded = decode(*stored, &error, &impossible);
    if (!decoded) {
        logLine(QStringLiteral("🎙️ [History] Failed to load: ") + error);
        return;
    }
    m_impossibleEntries = impossible;
    // The newest maxEntries, as add() keeps them: a hand edit or another version may have stored more.
    setEntries(decoded->first(std::min<qsizetype>(decoded->size(), maxEntries)));
    if (!m_settings.store().contains(firstUseDateKey) && !decoded->isEmpty())
        m_settings.setFirstUseDate(decoded->last().timestamp);
}

void HistoryStore::save()
{
    QString error;
    const std::optional<QByteArray> json = encode(m_entries, &error, m_impossibleEntries);
    if (!json) {
        logLine(QStringLiteral("🎙️ [History] Failed to save: ") + error);
        return;
    }
    m_settings.setHistoryData(*json);
}

std::optional<QByteArray> HistoryStore::encode(const QList<Entry>& entries, QString* error, const QJsonArray& after)
{
    QJsonArray array;
    for (const Entry& entry : entries) {
        QJsonObject object{{QStringLiteral("id"), entry.id},
                           {QStringLiteral("text"), entry.text},
                           {QStringLiteral("timestamp"), secondsSinceReference(entry.timestamp)}};
        if (entry.durationSeconds) {
            // QJsonDocument would quietly write null; a duration that cannot be stored is an error.
            if (!std::isfinite(*entry.durationSeconds)) {
                *error = QStringLiteral("durationSeconds of entry ") + entry.id + QStringLiteral(" is not finite");
                return std::nullopt;
            }
            object.insert(QStringLiteral("durationSeconds"), *entry.durationSeconds);
        }
        array.append(object);
    }
    for (const QJsonValue& kept : after)
        array.append(kept);
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<HistoryStore::Entry>> HistoryStore::decode(const QByteArray& json, QString* error,
                                                               QJsonArray* impossible)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = parseError.errorString();
        return std::nullopt;
    }
    if (!document.isArray()) {
        *error = QStringLiteral("not an array");
        return std::nullopt;
    }
    QList<Entry> entries;
    const QJsonArray array = document.array();
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (hasImpossibleTimestamp(array.at(i))) {
            if (impossible)
                impossible->append(array.at(i));
            continue;
        }
        auto entry = entryFrom(array.at(i), i, error);
        if (!entry)
            return std::nullopt;
        entries.append(*entry);
    }
    return entries;
}

void removeHistoryEntries(QList<HistoryStore::Entry>& entries, const QString& id)
{
    entries.removeIf([&](const HistoryStore::Entry& entry) { return entry.id == id; });
}
