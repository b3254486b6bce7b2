#pragma once

#include "account/SyncError.h"
#include "engine/HistoryStore.h"
#include "engine/Result.h"
#include "engine/SnippetEntry.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class Settings;

// Keeps the dictionary, the snippets and the usage totals of a signed-in user in step with the service
// ("/api/sync/..."). Every request carries "Authorization: Bearer <token>" and "Content-Type:
// application/json", has a 60-second time-out and is never retried. The token is read once per
// operation and reused for the push that follows a pull.
//
// Lives on the main thread; replies arrive on the thread of `network`, which must be the same one.
// Published fields change only in updates queued on that thread, so a change is seen on the next
// turn of the loop.
class SyncManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)

public:
    static constexpr const char* dictionaryPath = "/api/sync/dictionary";
    static constexpr const char* snippetsPath = "/api/sync/snippets";
    static constexpr const char* statsPath = "/api/sync/stats";
    static constexpr const char* statsIncrementPath = "/api/sync/stats/increment";

    struct Collaborators
    {
        Settings& settings;
        HistoryStore& history; // read on its own (main) thread
        std::function<QNetworkAccessManager&()> network; // made at the first request, not at start
        std::function<std::optional<QString>()> loadToken; // the stored session token, or nullopt
        std::function<bool()> isLoggedIn;
        QString baseURL; // ServiceEndpoint::configuredBaseURL()
        std::chrono::milliseconds timeout = std::chrono::seconds(60);
        qint64 maxReplyBytes = 4 * 1024 * 1024; // a dictionary of many thousand words fits easily
    };

    using Response = Result<QJsonObject, SyncError>;
    using ResponseCompletion = std::function<void(const Response&)>;
    using PullCompletion = std::function<void(bool)>;

    static SyncManager& shared(); // app/SharedInstances.cpp

    explicit SyncManager(Collaborators with, QObject* parent = nullptr);

    const QString baseURL;

    // When the last dictionary or snippet sync or push finished successfully; nullopt before.
    std::optional<QDateTime> lastSyncDate() const { return m_lastSyncDate; }
    // True while any dictionary or snippet pull or push is under way.
    bool isSyncing() const { return m_syncsInFlight > 0; }
    // The usage word total to show; nullopt until a pull of the totals succeeded.
    std::optional<qint64> serverTotalWords() const { return m_serverTotalWords; }

    // With a user signed in, starts the dictionary, snippet and totals pulls side by side; else nothing.
    void syncAll();

    // Pulls the service's list, merges it with the local one, saves the result and pushes it back.
    // `completion` gets true once that push succeeded; false when no token is stored (at once), when
    // the pull or the push failed. A failed pull changes nothing and pushes nothing; so does one that
    // finds a stored list it cannot read (the value stays as it is).
    void pullDictionary(PullCompletion completion = {});
    void pushDictionary(); // the local list as stored
    void pullSnippets(PullCompletion completion = {});
    void pushSnippets(); // the local snippets as stored, without ids
    // Shows the larger of the service's and the local totals, and raises the service's where the local
    // history holds more. Never touches isSyncing or lastSyncDate.
    void pullStats();
    // Reports one finished dictation; on success raises the shown total (only once one was pulled),
    // at most to the largest 64-bit value.
    void incrementStats(int words);

    // Classifies what the HTTP layer delivered, first matching rule: a transport error as it is; no
    // status: "No response"; a status outside 200-299: that status with the body's "error" text, else
    // "HTTP <status>"; a 2xx: the body's top-level object, or an empty object for any other body.
    static Response handleResponse(const std::optional<QByteArray>& data, std::optional<int> status,
                                   const std::optional<SyncError>& error);

    // The words of a history text: the non-empty pieces between U+0020 spaces.
    static qint64 wordCount(const QString& text);

signals:
    void isSyncingChanged(bool isSyncing);
    void lastSyncDateChanged();
    void serverTotalWordsChanged();

private:
    struct StatsTotals;

    // Sends one request and calls `completion` exactly once: at once for an unusable URL, else when
    // the reply has ended.
    void sendRequest(const QByteArray& method, const QString& path, const QString& token,
                     const std::optional<QJsonObject>& body, ResponseCompletion completion);

    void markSyncStarted();
    void markSynced();
    void markSyncStopped();
    void publishServerTotalWords(qint64 words);
    void raiseServerTotalWords(qint64 words);

    // nullopt when a value is stored that cannot be read as a whole.
    std::optional<QStringList> loadLocalDictionary() const;
    std::optional<QList<SnippetEntry>> loadLocalSnippets() const;
    QList<HistoryStore::Entry> historySnapshot() const;

    using Merge
        = void (SyncManager::*)(const QJsonObject& answer, const QString& token, const PullCompletion& completion);
    void pull(const char* path, const QString& failure, Merge merge, PullCompletion completion);
    void mergeDictionary(const QJsonObject& answer, const QString& token, const PullCompletion& completion);
    void mergeSnippets(const QJsonObject& answer, const QString& token, const PullCompletion& completion);
    void handleStats(const QJsonObject& answer, const QString& token);
    void failPull(const QString& line, const SyncError& error, const PullCompletion& completion);
    void endPullUnmerged(const QString& line, const PullCompletion& completion);
    void finishMergedPush(const Response& put, const QString& pushedLine, const QString& failedLine,
                          const PullCompletion& completion);

    Collaborators m_with;
    std::optional<QDateTime> m_lastSyncDate;
    int m_syncsInFlight = 0;
    std::optional<qint64> m_serverTotalWords;
};
