#pragma once

#include "account/VumoUser.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <mutex>
#include <optional>

class QNetworkAccessManager;
class SecretStore;
class Settings;

// The session with the Vumo service: the session token in the secret store, the cached user record
// under "vumoUser", the restore at creation, the one user refresh per launch, and sign-out.
// Published state lives on the thread that created the instance (the main thread).
class AuthManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoggedIn READ isLoggedIn NOTIFY isLoggedInChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString authError READ authErrorText NOTIFY authErrorChanged)

public:
    static constexpr const char* keychainKey = "com.quenmark.vumo.mac.authToken";
    static constexpr const char* appleServicesID = "com.quenmark.vumo.web";
    static constexpr const char* callbackScheme = "vumo";
    // The secret-store service name the token item is kept under (with `keychainKey` as its account).
    static constexpr const char* secretServiceName = "vumo";

    struct Collaborators
    {
        SecretStore& secretStore;
        Settings& settings;
        QNetworkAccessManager& network; // replies are handled on its thread, which must be this one
        QString baseURL; // ServiceEndpoint::configuredBaseURL()
        std::chrono::milliseconds refreshTimeout = std::chrono::seconds(60);
    };

    static AuthManager& shared(); // app/SharedInstances.cpp

    // Restores a stored session: with a non-empty stored token the user counts as signed in at once,
    // with the cached record (if any), and one refresh request is sent.
    explicit AuthManager(Collaborators with, QObject* parent = nullptr);

    const QString baseURL;
    const QString appleCallbackURL; // baseURL + "/api/auth/apple/callback"

    std::optional<VumoUser> currentUser() const { return m_currentUser; }
    bool isLoggedIn() const { return m_isLoggedIn; }
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> authError() const { return m_authError; }

    // The stored session token, read afresh on every call; nullopt when there is none, the store fails,
    // or the bytes are not UTF-8. Any thread. The only token getter: clients call it per request.
    std::optional<QString> loadToken() const;
    // Replaces the stored token. When no secret service can be reached the token is kept in memory for
    // this run only (logged); it is never written anywhere in clear text.
    void saveToken(const QString& token);
    void deleteToken();

    std::optional<VumoUser> loadCachedUser() const;
    void saveUser(const VumoUser& user);

    // POST "/api/auth/me" with the stored token: a 200 caches and publishes the user, a 401 signs out.
    // A reply acts only while the token it was sent with is still the stored one.
    void refreshUser();
    // Deletes the token and the cached user, then (on the next turn of the loop) publishes signed-out.
    void signOut();

signals:
    void currentUserChanged();
    void isLoggedInChanged(bool isLoggedIn);
    void isLoadingChanged(bool isLoading);
    void authErrorChanged();

private:
    QString authErrorText() const { return m_authError.value_or(QString()); }
    void handleRefreshUserResponse(const QString& sentToken, std::optional<int> status, const QByteArray& body);
    bool isStoredToken(const QString& token) const;
    void setCurrentUser(std::optional<VumoUser> user);
    void setLoggedIn(bool loggedIn);

    Collaborators m_with;
    std::optional<VumoUser> m_currentUser;
    bool m_isLoggedIn = false;
    bool m_isLoading = false;
    std::optional<QString> m_authError;

    mutable std::mutex m_memoryTokenMutex;
    std::optional<QString> m_memoryToken; // only while no secret service can be reached
};
