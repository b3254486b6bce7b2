#pragma once

#include "account/VumoUser.h"
#include "engine/ServiceRequest.h"
#include "platform/SecretStore.h"
#include "platform/WebAuthSession.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class Settings;

// The session with the Vumo service: the session token in the secret store (and in memory while signed
// in: the store may be slow or hang, and is never waited for), the cached user record under "vumoUser",
// the restore at creation, the one user refresh per launch, sign-in through the web sign-in page, and
// sign-out. Published state lives on the thread that created the instance (the main thread), which is
// also the thread of the network, of the web sign-in session and of the secret store's answers.
class AuthManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoggedIn READ isLoggedIn NOTIFY isLoggedInChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isExchanging READ isExchanging NOTIFY isExchangingChanged)
    Q_PROPERTY(QString authError READ authErrorText NOTIFY authErrorChanged)

public:
    static constexpr const char* keychainKey = "com.quenmark.vumo.mac.authToken";
    static constexpr const char* appleServicesID = "com.quenmark.vumo.web";
    static constexpr const char* callbackScheme = "vumo";
    // The secret-store service name the token item is kept under (with `keychainKey` as its account).
    static constexpr const char* secretServiceName = "vumo";
    static constexpr const char* appleAuthorizationEndpoint = "https://appleid.apple.com/auth/authorize";
    static constexpr const char* exchangePath = "/api/auth/apple";

    // Apple's name parts for the exchange: "givenName" and/or "familyName"; empty when Apple sent none.
    using FullName = QMap<QString, QString>;

    struct Collaborators
    {
        SecretStore& secretStore;
        Settings& settings;
        // Made at the first request (not at start); replies are handled on its thread, which must be this one.
        std::function<QNetworkAccessManager&()> network;
        WebAuthSession& webAuthSession;
        QString baseURL; // ServiceEndpoint::configuredBaseURL()
        std::function<void()> syncAll = {}; // the full sync, started once a sign-in is published
        std::chrono::milliseconds refreshTimeout = std::chrono::seconds(60);
        std::chrono::milliseconds exchangeTimeout = std::chrono::seconds(15);
    };

    static AuthManager& shared(); // app/SharedInstances.cpp

    // Starts reading the stored session token from the secret store (never waiting for it): a non-empty
    // token, once read, signs the user in with the cached record (if any) and sends one refresh request.
    // After a sign-out whose removal the keyring did not confirm, the token is removed instead.
    explicit AuthManager(Collaborators with, QObject* parent = nullptr);

    const QString baseURL;
    const QString appleCallbackURL; // baseURL + "/api/auth/apple/callback"

    std::optional<VumoUser> currentUser() const { return m_currentUser; }
    bool isLoggedIn() const { return m_isLoggedIn; }
    bool isLoading() const { return m_isLoading; }
    // True from the moment the identity token is sent to the service until the attempt ends: the part
    // of a sign-in that a new attempt must not interrupt.
    bool isExchanging() const { return m_isExchanging; }
    std::optional<QString> authError() const { return m_authError; }

    // The session token as this run knows it (read once at creation, then set by sign-in and sign-out);
    // nullopt when there is none, it is not known yet, the store failed, or the stored bytes are not
    // UTF-8. Any thread; never waits for the secret store.
    std::optional<QString> loadToken() const;
    using TokenUse = std::function<void(const std::optional<QString>& token)>;
    // Runs `use` with loadToken() once the stored token has been read (or replaced): at once when it has
    // been, else on this object's thread when the read ends, before that only dropped when `context` is
    // gone. Main thread. The state a read restores is published before `use` runs.
    void whenTokenKnown(QObject* context, TokenUse use);
    // Replaces the stored token and then calls `then` (on this thread): false when the secret service
    // refused to store it (nothing is stored then). When no secret service can be reached the token is
    // kept in memory for this run only (logged, and true); it is never written anywhere in clear text.
    void saveToken(const QString& token, std::function<void(bool stored)> then = {});
    // Forgets the token at once and removes it from the secret store. Until the store confirms the
    // removal, "vumoTokenRemovalPending" says so, and the next start removes it instead of using it; a
    // removal that fails is logged and told through authError.
    void deleteToken();

    std::optional<VumoUser> loadCachedUser() const;
    void saveUser(const VumoUser& user);

    // POST "/api/auth/me" with the stored token: a 200 caches and publishes the user, a 401 signs out.
    // A reply acts only while the token it was sent with is still the stored one.
    void refreshUser();
    // Deletes the token and the cached user, then (on the next turn of the loop) publishes signed-out.
    void signOut();

    // Starts a sign-in attempt in the web sign-in page, replacing any attempt still under way (its
    // callback, completion and exchange reply then change nothing). Returns at once; published state
    // changes from the next turn of the loop. Every attempt ends with isLoading false: signed in, with
    // a message in authError, or silently when the user gave up.
    void signInWithApple();
    // The end of the current attempt's web sign-in: a callback URL or an error.
    void handleWebAuthCompletion(const std::optional<QUrl>& callbackURL,
                                 const std::optional<WebAuthSession::Error>& error);
    // Takes the identity token and the name from a callback URL of the current attempt and exchanges
    // it. Accepted once per attempt, while one waits, with the scheme "vumo"; anything else is ignored.
    void handleCallback(const QUrl& url);
    // POST "/api/auth/apple" {"identityToken", "fullName" when not empty}, 15 s, no Authorization.
    void exchangeAppleToken(const QString& identityToken, const FullName& fullName);

signals:
    void currentUserChanged();
    void isLoggedInChanged(bool isLoggedIn);
    void isLoadingChanged(bool isLoading);
    void isExchangingChanged(bool isExchanging);
    void authErrorChanged();

private:
    QString authErrorText() const { return m_authError.value_or(QString()); }
    QUrl authorizationURL(const QString& state) const;
    void handleExchangeResponse(quint64 attempt, const ServiceRequest::Reply& reply);
    void finishSignIn(quint64 attempt, const VumoUser& user);
    // Ends attempt `attempt`: no callback is accepted any more, and (on the next turn, if no newer
    // attempt started meanwhile) `message`, when given, is published, then loading ends.
    void endAttempt(quint64 attempt, const std::optional<QString>& message);
    // The same, after logging `line` as a sign-in line.
    void logAndEndAttempt(quint64 attempt, const QString& line, const std::optional<QString>& message);
    void postForAttempt(quint64 attempt, std::function<void()> update);
    void handleRefreshUserResponse(const QString& sentToken, std::optional<int> status, const QByteArray& body);
    bool isStoredToken(const QString& token) const;
    void restoreSession(const SecretStore::ReadResult& stored);
    void setToken(const std::optional<QString>& token);
    void runTokenWaiters();
    void removeStoredToken(bool tellFailure);
    void setCurrentUser(std::optional<VumoUser> user);
    void setLoggedIn(bool loggedIn);
    void setLoading(bool loading);
    void setExchanging(bool exchanging);
    void setAuthError(const std::optional<QString>& message);

    Collaborators m_with;
    std::optional<VumoUser> m_currentUser;
    bool m_isLoggedIn = false;
    bool m_isLoading = false;
    bool m_isExchanging = false;
    std::optional<QString> m_authError;

    quint64 m_attempt = 0; // the current sign-in attempt; each start makes a new one
    std::optional<QString> m_pendingOAuthState; // while the current attempt waits for its callback
    std::unique_ptr<QObject> m_exchange; // the exchange in flight; destroying it aborts it

    mutable std::mutex m_tokenMutex; // loadToken() may be called from any thread
    std::optional<QString> m_token;
    bool m_tokenKnown = false; // the read at creation has ended, or a sign-in or sign-out came first
    quint64 m_tokenChange = 0; // counts saves and removals: a write's answer for an older change is stale
    std::vector<std::pair<QPointer<QObject>, TokenUse>> m_tokenWaiters;
};
