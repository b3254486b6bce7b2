#include "account/AuthManager.h"

#include "engine/Log.h"
#include "engine/ServiceEndpoint.h"
#include "engine/ServiceRequest.h"
#include "engine/Settings.h"
#include "platform/SecretStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace {

const QString account = QString::fromLatin1(AuthManager::keychainKey);

std::optional<QString> decodeUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<VumoUser> userFromRefreshBody(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue user = document.object().value(QLatin1String("user"));
    if (!user.isObject())
        return std::nullopt;
    return VumoUser::fromJsonObject(user.toObject());
}

} // namespace

AuthManager::AuthManager(Collaborators with, QObject* parent)
    : QObject(parent)
    , baseURL(with.baseURL)
    , appleCallbackURL(with.baseURL + QStringLiteral("/api/auth/apple/callback"))
    , m_with(std::move(with))
{
    const std::optional<QString> token = loadToken();
    if (!token || token->isEmpty())
        return;
    // Set directly, not queued: whoever creates the instance sees the restored session at once.
    m_isLoggedIn = true;
    m_currentUser = loadCachedUser();
    refreshUser();
}

std::optional<QString> AuthManager::loadToken() const
{
    {
        std::lock_guard lock(m_memoryTokenMutex);
        if (m_memoryToken)
            return m_memoryToken;
    }
    const SecretStore::ReadResult stored = m_with.secretStore.read(account);
    if (stored.status != SecretStore::Status::ok)
        return std::nullopt;
    return decodeUtf8(stored.secret);
}

void AuthManager::saveToken(const QString& token)
{
    deleteToken();
    if (m_with.secretStore.write(account, token.toUtf8()) != SecretStore::Status::unavailable)
        return;
    {
        std::lock_guard lock(m_memoryTokenMutex);
        m_memoryToken = token;
    }
    logLine(QStringLiteral("🔑 [Auth] No Secret Service reachable, keeping the session in memory for this run only"));
}

void AuthManager::deleteToken()
{
    {
        std::lock_guard lock(m_memoryTokenMutex);
        m_memoryToken.reset();
    }
    m_with.secretStore.remove(account);
}

std::optional<VumoUser> AuthManager::loadCachedUser() const
{
    const std::optional<QByteArray> data = m_with.settings.userData();
    if (!data)
        return std::nullopt;
    return VumoUser::fromJson(*data);
}

void AuthManager::saveUser(const VumoUser& user)
{
    m_with.settings.setUserData(user.toJson());
}

void AuthManager::refreshUser()
{
    const std::optional<QString> token = loadToken();
    if (!token)
        return;
    const std::optional<QUrl> url = ServiceEndpoint::endpointURL(baseURL, QStringLiteral("/api/auth/me"));
    if (!url)
        return;
    ServiceRequest request{"POST", *url};
    request.headers = {{"Authorization", "Bearer " + token->toUtf8()}, {"Content-Type", "application/json"}};
    request.timeout = m_with.refreshTimeout;
    request.send(m_with.network, this, [this, sent = *token](const ServiceRequest::Reply& reply) {
        // A transport failure or a time-out leaves the session as it is; a 401 counts even when its
        // body was cut at the cap.
        if (reply.isResponse() || reply.outcome == ServiceRequest::Reply::Outcome::tooLarge)
            handleRefreshUserResponse(sent, reply.status, reply.isResponse() ? reply.body : QByteArray());
    });
}

void AuthManager::handleRefreshUserResponse(const QString& sentToken, std::optional<int> status, const QByteArray& body)
{
    // The reply belongs to the session it was sent for: after a sign-out or a new sign-in it is stale,
    // and must neither end the newer session nor bring a signed-out user's record back.
    if (!status || !isStoredToken(sentToken))
        return;
    if (*status == 401) {
        logLine(QStringLiteral("🔑 [Auth] Token expired, signing out"));
        QMetaObject::invokeMethod(
            this,
            [this, sentToken] {
                if (isStoredToken(sentToken))
                    signOut();
            },
            Qt::QueuedConnection);
        return;
    }
    if (*status != 200 || body.isEmpty())
        return;
    const std::optional<VumoUser> user = userFromRefreshBody(body);
    if (!user)
        return;
    saveUser(*user);
    QMetaObject::invokeMethod(
        this, [this, user] { setCurrentUser(user); }, Qt::QueuedConnection);
}

bool AuthManager::isStoredToken(const QString& token) const
{
    return loadToken() == token;
}

void AuthManager::signOut()
{
    deleteToken();
    m_with.settings.removeUserData();
    QMetaObject::invokeMethod(
        this,
        [this] {
            setCurrentUser(std::nullopt);
            setLoggedIn(false);
        },
        Qt::QueuedConnection);
    logLine(QStringLiteral("🔑 [Auth] Signed out"));
}

void AuthManager::setCurrentUser(std::optional<VumoUser> user)
{
    m_currentUser = std::move(user);
    emit currentUserChanged();
}

void AuthManager::setLoggedIn(bool loggedIn)
{
    m_isLoggedIn = loggedIn;
    emit isLoggedInChanged(loggedIn);
}
