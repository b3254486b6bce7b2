#include "account/SyncManager.h"

#include "account/DictionaryMerge.h"
#include "account/SnippetMerge.h"
#include "engine/Log.h"
#include "engine/ServiceEndpoint.h"
#include "engine/ServiceRequest.h"
#include "engine/Settings.h"
#include "engine/UpperCaseUuid.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <QtNumeric>

#include <algorithm>
#include <limits>

namespace {

const QString prefix = QStringLiteral("🔄 [Sync] ");

QString number(qint64 value)
{
    return QString::number(value);
}

QString newSnippetId()
{
    return newUpperCaseUuid();
}

// The value as a signed 64-bit integer; nullopt for anything else (text, a fraction, beyond 64 bits).
std::optional<qint64> integerValue(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const qint64 asInteger = value.toInteger(0);
    if (asInteger != value.toInteger(1))
        return std::nullopt; // toInteger() fell back to its default
    return asInteger;
}

// The array when every element is a text; nullopt when missing, not an array, or any element is not.
std::optional<QStringList> textArray(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return std::nullopt;
    QStringList texts;
    const QJsonArray array = value.toArray();
    texts.reserve(array.size());
    for (const QJsonValue& element : array) {
        if (!element.isString())
            return std::nullopt;
        texts.append(element.toString());
    }
    return texts;
}

struct ServerSnippets
{
    qsizetype received = 0; // the array's length, unusable entries included
    QList<SnippetEntry> usable; // entries with a text trigger and expansion, no ids
};

std::optional<ServerSnippets> serverSnippets(const QJsonObject& answer)
{
    const QJsonValue value = answer.value(QLatin1String("snippets"));
    if (!value.isArray())
        return std::nullopt;
    ServerSnippets snippets;
    const QJsonArray array = value.toArray();
    snippets.received = array.size();
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject object = element.toObject();
        const QJsonValue trigger = object.value(QLatin1String("trigger"));
        const QJsonValue expansion = object.value(QLatin1String("expansion"));
        if (trigger.isString() && expansion.isString())
            snippets.usable.append({QString(), trigger.toString(), expansion.toString()});
    }
    return snippets;
}

QJsonArray snippetPairs(const QList<SnippetEntry>& snippets)
{
    QJsonArray array;
    for (const SnippetEntry& entry : snippets)
        array.append(
            QJsonObject{{QLatin1String("trigger"), entry.trigger}, {QLatin1String("expansion"), entry.expansion}});
    return array;
}

SyncManager::Response responseFrom(const ServiceRequest::Reply& reply)
{
    using Outcome = ServiceRequest::Reply::Outcome;
    switch (reply.outcome) {
    case Outcome::response:
        return SyncManager::handleResponse(reply.body, reply.status, std::nullopt);
    case Outcome::timedOut:
        return SyncManager::handleResponse(std::nullopt, reply.status,
                                           SyncError::transport(SyncError::transportTimedOut, reply.errorDescription));
    case Outcome::tooLarge:
        return SyncManager::handleResponse(
            std::nullopt, reply.status,
            SyncError::transport(SyncError::transportReplyTooLarge, QStringLiteral("The reply was too large.")));
    case Outcome::failed:
        break;
    }
    if (reply.errorDescription.isEmpty())
        return SyncManager::handleResponse(std::nullopt, std::nullopt, std::nullopt);
    return SyncManager::handleResponse(std::nullopt, reply.status,
                                       SyncError::transport(SyncError::transportFailed, reply.errorDescription));
}

} // namespace

struct SyncManager::StatsTotals
{
    qint64 words = 0;
    qint64 sessions = 0;
};

SyncManager::SyncManager(Collaborators with, QObject* parent)
    : QObject(parent)
    , baseURL(with.baseURL)
    , m_with(std::move(with))
{ }

void SyncManager::syncAll()
{
    if (!m_with.isLoggedIn || !m_with.isLoggedIn())
        return;
    // Each pull marks itself started, so isSyncing stays true until the later of the two has ended.
    pullDictionary();
    pullSnippets();
    pullStats();
}

// Requests.

void SyncManager::sendRequest(const QByteArray& method, const QString& path, const QString& token,
                              const std::optional<QJsonObject>& body, ResponseCompletion completion)
{
    const std::optional<QUrl> url = ServiceEndpoint::endpointURL(baseURL, path);
    if (!url) {
        completion(Response::failure(SyncError::invalidURL()));
        return;
    }
    ServiceRequest request{method, *url};
    request.headers = {{"Authorization", "Bearer " + token.toUtf8()}, {"Content-Type", "application/json"}};
    if (body && method != "GET")
        request.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    request.timeout = m_with.timeout;
    request.maxReplyBytes = m_with.maxReplyBytes;
    request.send(m_with.network(), this, [completion = std::move(completion)](const ServiceRequest::Reply& reply) {
        completion(responseFrom(reply));
    });
}

SyncManager::Response SyncManager::handleResponse(const std::optional<QByteArray>& data, std::optional<int> status,
                                                  const std::optional<SyncError>& error)
{
    if (error)
        return Response::failure(*error);
    if (!status)
        return Response::failure(SyncError::noResponse());
    QJsonObject object;
    if (data && !data->isEmpty()) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(*data, &parseError);
        if (parseError.error == QJsonParseError::NoError && document.isObject())
            object = document.object();
    }
    if (*status < 200 || *status > 299) {
        const QJsonValue message = object.value(QLatin1String("error"));
        return Response::failure(
            SyncError::httpStatus(*status, message.isString() ? std::optional(message.toString()) : std::nullopt));
    }
    return Response::success(object);
}

// Published state.

void SyncManager::markSyncStarted()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (++m_syncsInFlight == 1)
                emit isSyncingChanged(true);
        },
        Qt::QueuedConnection);
}

void SyncManager::markSynced()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_lastSyncDate = QDateTime::currentDateTimeUtc();
            emit lastSyncDateChanged();
            if (m_syncsInFlight > 0 && --m_syncsInFlight == 0)
                emit isSyncingChanged(false);
        },
        Qt::QueuedConnection);
}

void SyncManager::markSyncStopped()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_syncsInFlight > 0 && --m_syncsInFlight == 0)
                emit isSyncingChanged(false);
        },
        Qt::QueuedConnection);
}

void SyncManager::publishServerTotalWords(qint64 words)
{
    QMetaObject::invokeMethod(
        this,
        [this, words] {
            m_serverTotalWords = words;
            emit serverTotalWordsChanged();
        },
        Qt::QueuedConnection);
}

void SyncManager::raiseServerTotalWords(qint64 words)
{
    QMetaObject::invokeMethod(
        this,
        [this, words] {
            // Without a pulled total, one dictation's count is no total to show.
            if (!m_serverTotalWords)
                return;
            // The total is the service's number: one near the 64-bit limit stops there, never wraps.
            if (qAddOverflow(*m_serverTotalWords, words, &*m_serverTotalWords))
                *m_serverTotalWords
                    = words > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
            emit serverTotalWordsChanged();
        },
        Qt::QueuedConnection);
}

// Shared pull endings.

void SyncManager::failPull(const QString& line, const SyncError& error, const PullCompletion& completion)
{
    // Nothing is pushed: the local list alone would replace the service's whole list.
    endPullUnmerged(line + error.description(), completion);
}

void SyncManager::endPullUnmerged(const QString& line, const PullCompletion& completion)
{
    logLine(line);
    markSyncStopped();
    if (completion)
        completion(false);
}

void SyncManager::finishMergedPush(const Response& put, const QString& pushedLine, const QString& failedLine,
                                   const PullCompletion& completion)
{
    if (put.ok()) {
        logLine(pushedLine);
        markSynced();
    } else {
        logLine(failedLine + put.error().description());
        markSyncStopped();
    }
    if (completion)
        completion(put.ok());
}

// Dictionary.

std::optional<QStringList> SyncManager::loadLocalDictionary() const
{
    return m_with.settings.syncDictionaryWords();
}

void SyncManager::pullDictionary(PullCompletion completion)
{
    pull(dictionaryPath, QStringLiteral("Pull dictionary failed: "), &SyncManager::mergeDictionary,
         std::move(completion));
}

// GET `path` with the stored token; a usable answer goes to `merge`, anything else fails the pull.
void SyncManager::pull(const char* path, const QString& failure, Merge merge, PullCompletion completion)
{
    const std::optional<QString> token = m_with.loadToken();
    if (!token) {
        if (completion)
            completion(false);
        return;
    }
    markSyncStarted();
    sendRequest("GET", QString::fromLatin1(path), *token, std::nullopt,
                [this, token = *token, failure, merge, completion](const Response& answer) {
                    if (!answer.ok())
                        failPull(prefix + failure, answer.error(), completion);
                    else
                        (this->*merge)(answer.value(), token, completion);
                });
}

void SyncManager::mergeDictionary(const QJsonObject& answer, const QString& token, const PullCompletion& completion)
{
    const std::optional<QStringList> server = textArray(answer, QStringLiteral("words"));
    const std::optional<QStringList> deleted = textArray(answer, QStringLiteral("deletedWords"));
    if (!server || !deleted) {
        failPull(prefix + QStringLiteral("Pull dictionary failed: "), SyncError::invalidResponse(), completion);
        return;
    }
    const std::optional<QStringList> local = loadLocalDictionary();
    if (!local) {
        // Storing the merge would destroy what the user has there; it stays for them to mend.
        endPullUnmerged(prefix + QStringLiteral("Pull dictionary skipped: the stored dictionary cannot be read"),
                        completion);
        return;
    }
    const DictionaryMerge merged = DictionaryMerge::merge(*local, *server, *deleted);
    m_with.settings.setDictionaryWords(merged.words);
    const qsizetype count = merged.words.size();
    logLine(prefix + QStringLiteral("Dictionary merged: ") + number(local->size()) + QStringLiteral(" local + ")
            + number(server->size()) + QStringLiteral(" server → ") + number(merged.unionSize)
            + QStringLiteral(" union → ") + number(count) + QStringLiteral(" after ") + number(merged.tombstoneCount)
            + QStringLiteral(" tombstones"));
    sendRequest("PUT", QString::fromLatin1(dictionaryPath), token,
                QJsonObject{{QLatin1String("words"), QJsonArray::fromStringList(merged.words)}},
                [this, count, completion](const Response& put) {
                    finishMergedPush(put,
                                     prefix + QStringLiteral("Dictionary pushed ") + number(count)
                                         + QStringLiteral(" words to server"),
                                     prefix + QStringLiteral("Dictionary push failed: "), completion);
                });
}

void SyncManager::pushDictionary()
{
    const std::optional<QString> token = m_with.loadToken();
    if (!token)
        return;
    const std::optional<QStringList> stored = loadLocalDictionary();
    if (!stored) {
        // An empty list in its place would wipe the service's copy too.
        logLine(prefix + QStringLiteral("Push dictionary skipped: the stored dictionary cannot be read"));
        return;
    }
    const QStringList& local = *stored;
    markSyncStarted();
    sendRequest("PUT", QString::fromLatin1(dictionaryPath), *token,
                QJsonObject{{QLatin1String("words"), QJsonArray::fromStringList(local)}},
                [this, count = local.size()](const Response& put) {
                    finishMergedPush(
                        put, prefix + QStringLiteral("Pushed ") + number(count) + QStringLiteral(" dictionary words"),
                        prefix + QStringLiteral("Push dictionary failed: "), {});
                });
}

// Snippets.

std::optional<QList<SnippetEntry>> SyncManager::loadLocalSnippets() const
{
    return m_with.settings.syncSnippets();
}

void SyncManager::pullSnippets(PullCompletion completion)
{
    pull(snippetsPath, QStringLiteral("Pull snippets failed: "), &SyncManager::mergeSnippets, std::move(completion));
}

void SyncManager::mergeSnippets(const QJsonObject& answer, const QString& token, const PullCompletion& completion)
{
    const std::optional<ServerSnippets> server = serverSnippets(answer);
    if (!server) {
        failPull(prefix + QStringLiteral("Pull snippets failed: "), SyncError::invalidResponse(), completion);
        return;
    }
    const std::optional<QList<SnippetEntry>> local = loadLocalSnippets();
    if (!local) {
        endPullUnmerged(prefix + QStringLiteral("Pull snippets skipped: the stored snippets cannot be read"),
                        completion);
        return;
    }
    const QList<SnippetEntry> merged = SnippetMerge::merge(*local, server->usable, newSnippetId);
    m_with.settings.setSnippets(merged);
    const qsizetype count = merged.size();
    logLine(prefix + QStringLiteral("Snippets merged: ") + number(local->size()) + QStringLiteral(" local + ")
            + number(server->received) + QStringLiteral(" server → ") + number(count) + QStringLiteral(" total"));
    sendRequest("PUT", QString::fromLatin1(snippetsPath), token,
                QJsonObject{{QLatin1String("snippets"), snippetPairs(merged)}},
                [this, count, completion](const Response& put) {
                    finishMergedPush(
                        put, prefix + QStringLiteral("Snippets pushed ") + number(count) + QStringLiteral(" to server"),
                        prefix + QStringLiteral("Snippets push failed: "), completion);
                });
}

void SyncManager::pushSnippets()
{
    const std::optional<QString> token = m_with.loadToken();
    if (!token)
        return;
    const std::optional<QList<SnippetEntry>> stored = loadLocalSnippets();
    if (!stored) {
        logLine(prefix + QStringLiteral("Push snippets skipped: the stored snippets cannot be read"));
        return;
    }
    const QList<SnippetEntry>& local = *stored;
    markSyncStarted();
    sendRequest(
        "PUT", QString::fromLatin1(snippetsPath), *token, QJsonObject{{QLatin1String("snippets"), snippetPairs(local)}},
        [this, count = local.size()](const Response& put) {
            finishMergedPush(put, prefix + QStringLiteral("Pushed ") + number(count) + QStringLiteral(" snippets"),
                             prefix + QStringLiteral("Push snippets failed: "), {});
        });
}

// Usage totals.

qint64 SyncManager::wordCount(const QString& text)
{
    qint64 words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool space = c == QLatin1Char(' ');
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

QList<HistoryStore::Entry> SyncManager::historySnapshot() const
{
    HistoryStore& history = m_with.history;
    if (QThread::currentThread() == history.thread())
        return history.entries();
    // The entries belong to their thread; a copy made there is consistent.
    QList<HistoryStore::Entry> entries;
    QMetaObject::invokeMethod(
        &history, [&] { entries = history.entries(); }, Qt::BlockingQueuedConnection);
    return entries;
}

void SyncManager::pullStats()
{
    const std::optional<QString> token = m_with.loadToken();
    if (!token)
        return;
    sendRequest("GET", QString::fromLatin1(statsPath), *token, std::nullopt,
                [this, token = *token](const Response& answer) {
                    if (!answer.ok())
                        logLine(prefix + QStringLiteral("Pull stats failed: ") + answer.error().description());
                    else
                        handleStats(answer.value(), token);
                });
}

void SyncManager::handleStats(const QJsonObject& answer, const QString& token)
{
    const StatsTotals server{integerValue(answer.value(QLatin1String("totalWords"))).value_or(0),
                             integerValue(answer.value(QLatin1String("totalSessions"))).value_or(0)};
    StatsTotals local;
    const QList<HistoryStore::Entry> entries = historySnapshot();
    for (const HistoryStore::Entry& entry : entries)
        local.words += wordCount(entry.text);
    local.sessions = entries.size();
    const StatsTotals shown{std::max(server.words, local.words), std::max(server.sessions, local.sessions)};

    publishServerTotalWords(shown.words);
    logLine(prefix + QStringLiteral("Pulled stats: server=") + number(server.words) + QStringLiteral("w/")
            + number(server.sessions) + QStringLiteral("s, local=") + number(local.words) + QStringLiteral("w/")
            + number(local.sessions) + QStringLiteral("s → showing ") + number(shown.words) + QStringLiteral("w/")
            + number(shown.sessions) + QStringLiteral("s"));
    if (server.words >= local.words && server.sessions >= local.sessions)
        return;

    // Each field is the larger of the two: a local figure below the service's would lower its total.
    logLine(prefix + QStringLiteral("Local > server, pushing stats: ") + number(shown.words)
            + QStringLiteral(" words, ") + number(shown.sessions) + QStringLiteral(" sessions"));
    sendRequest(
        "PUT", QString::fromLatin1(statsPath), token,
        QJsonObject{{QLatin1String("totalWords"), shown.words}, {QLatin1String("totalSessions"), shown.sessions}},
        [this, shown](const Response& put) {
            if (!put.ok()) {
                logLine(prefix + QStringLiteral("Stats push failed: ") + put.error().description());
                return;
            }
            const qint64 words = integerValue(put.value().value(QLatin1String("totalWords"))).value_or(shown.words);
            const qint64 sessions
                = integerValue(put.value().value(QLatin1String("totalSessions"))).value_or(shown.sessions);
            publishServerTotalWords(words);
            logLine(prefix + QStringLiteral("Stats pushed, merged: ") + number(words) + QStringLiteral(" words, ")
                    + number(sessions) + QStringLiteral(" sessions"));
        });
}

void SyncManager::incrementStats(int words)
{
    const std::optional<QString> token = m_with.loadToken();
    if (!token)
        return;
    sendRequest("POST", QString::fromLatin1(statsIncrementPath), *token, QJsonObject{{QLatin1String("words"), words}},
                [this, words](const Response& answer) {
                    if (!answer.ok()) {
                        logLine(prefix + QStringLiteral("Increment stats failed: ") + answer.error().description());
                        return;
                    }
                    raiseServerTotalWords(words);
                    logLine(prefix + QStringLiteral("Incremented stats: +") + number(words) + QStringLiteral(" words"));
                });
}
