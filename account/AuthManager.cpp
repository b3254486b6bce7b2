#include "account/AuthManager.h"

#include "engine/Log.h"
#include "engine/ServiceEndpoint.h"
#include "engine/ServiceRequest.h"
#include "engine/Settings.h"
#include "engine/UpperCaseUuid.h"
#include "platform/SecretStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QStringDecoder>
#include <QUrlQuery>

namespace {

const QString account = QString::fromLatin1(AuthManager::keychainKey);

namespace Message {
const QString invalidCallback = QStringLiteral("Sign-in failed — invalid callback. Please try again.");
const QString noToken = QStringLiteral("Sign-in failed — no token received from Apple. Please try again.");
const QString tookTooLong = QStringLiteral("Server took too long to respond. Please try again.");
const QString noResponse = QStringLiteral("Sign-in failed — no response from server.");
const QString unreadable = QStringLiteral("Sign-in failed — couldn't read server response.");
const QString unexpected = QStringLiteral("Sign-in failed — unexpected server response.");
// Endings that would otherwise leave the user without a word.
const QString browserDidNotOpen = QStringLiteral("Sign-in failed — couldn't open your web browser.");
const QString noCallback = QStringLiteral("Sign-in failed — no answer from the sign-in page. Please try again.");
const QString invalidServerAddress = QStringLiteral("Sign-in failed — the server address is not valid.");
const QString notStored = QStringLiteral("Sign-in failed — couldn't save the session in your keyring.");
const QString notRemoved = QStringLiteral(
    "Signed out, but your keyring couldn't remove the session. Vumo removes it the next time it starts.");

QString failedWith(const QString& description)
{
    return QStringLiteral("Sign-in failed: ") + description;
}

QString serverError(int status)
{
    return QStringLiteral("Sign-in failed (server error ") + QString::number(status)
        + QStringLiteral("). Please try again.");
}
} // namespace Message

void logAuth(const QString& text)
{
    logLine(QStringLiteral("🔑 [Auth] ") + text);
}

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

// The state comes back through the browser and another process: compare it without an early exit, so
// that the time taken says nothing about how much of it matched.
bool sameState(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    if (x.size() != y.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        difference |= static_cast<unsigned char>(x[i] ^ y[i]);
    return difference == 0;
}

// Apple's "user" JSON: {"name": {"firstName": ..., "lastName": ...}}; whatever is missing or of the
// wrong kind is left out.
AuthManager::FullName fullNameFromUserItem(const QString& user)
{
    AuthManager::FullName fullName;
    if (user.isNull())
        return fullName;
    const QJsonObject name = QJsonDocument::fromJson(user.toUtf8()).object().value(QLatin1String("name")).toObject();
    const QJsonValue first = name.value(QLatin1String("firstName"));
    const QJsonValue last = name.value(QLatin1String("lastName"));
    if (first.isString())
        fullName.insert(QStringLiteral("givenName"), first.toString());
    if (last.isString())
        fullName.insert(QStringLiteral("familyName"), last.toString());
    return fullName;
}

// The "error" text of a failed exchange, when the answer is a JSON object holding one. The rest of the
// body is never shown: an answer may carry a session token.
std::optional<QString> errorMember(const QByteArray& body)
{
    const QJsonValue error = QJsonDocument::fromJson(body).object().value(QLatin1String("error"));
    return error.isString() ? std::optional(error.toString()) : std::nullopt;
}

} // namespace

AuthManager::AuthManager(Collaborators with, QObject* parent)
    : QObject(parent)
    , baseURL(with.baseURL)
    , appleCallbackURL(with.baseURL + QStringLiteral("/api/auth/apple/callback"))
    , m_with(std::move(with))
{
    if (m_with.settings.tokenRemovalPending()) {
        setToken(std::nullopt);
        removeStoredToken(false);
        return;
    }
    m_with.secretStore.read(account, this, [this](const SecretStore::ReadResult& stored) { restoreSession(stored); });
}

void AuthManager::restoreSession(const SecretStore::ReadResult& stored)
{
    if (m_tokenKnown)
        return; // a sign-in or a sign-out came first
    setToken(stored.status == SecretStore::Status::ok ? decodeUtf8(stored.secret) : std::nullopt);
    const std::optional<QString> token = loadToken();
    if (token && !token->isEmpty()) {
        setCurrentUser(loadCachedUser());
        setLoggedIn(true);
        refreshUser();
    }
    runTokenWaiters();
}

std::optional<QString> AuthManager::loadToken() const
{
    std::lock_guard lock(m_tokenMutex);
    return m_token;
}

void AuthManager::setToken(const std::optional<QString>& token)
{
    {
        std::lock_guard lock(m_tokenMutex);
        m_token = token;
    }
    m_tokenKnown = true;
}

void AuthManager::whenTokenKnown(QObject* context, TokenUse use)
{
    if (m_tokenKnown)
        use(loadToken());
    else
        m_tokenWaiters.emplace_back(context, std::move(use));
}

void AuthManager::runTokenWaiters()
{
    for (auto& [context, use] : std::exchange(m_tokenWaiters, {})) {
        if (context)
            use(loadToken());
    }
}

void AuthManager::saveToken(const QString& token, std::function<void(bool stored)> then)
{
    const quint64 change = ++m_tokenChange;
    m_with.secretStore.write(account, token.toUtf8(), this, [this, token, change, then](SecretStore::Status written) {
        // A sign-out or another save since: that one stands.
        const bool current = change == m_tokenChange;
        if (current && written == SecretStore::Status::unavailable)
            logAuth(QStringLiteral("No Secret Service reachable, keeping the session in memory for this run only"));
        const bool stored = current && written != SecretStore::Status::failed;
        if (stored) {
            setToken(token);
            if (written == SecretStore::Status::ok)
                m_with.settings.setTokenRemovalPending(false); // the write replaced whatever was left
            runTokenWaiters();
        }
        if (then)
            then(stored);
    });
}

void AuthManager::deleteToken()
{
    ++m_tokenChange;
    setToken(std::nullopt);
    runTokenWaiters();
    m_with.settings.setTokenRemovalPending(true);
    removeStoredToken(true);
}

void AuthManager::removeStoredToken(bool tellFailure)
{
    m_with.secretStore.remove(account, this, [this, tellFailure](SecretStore::Status removed) {
        if (removed == SecretStore::Status::ok || removed == SecretStore::Status::notFound) {
            m_with.settings.setTokenRemovalPending(false);
            return;
        }
        logAuth(QStringLiteral("Couldn't remove the session token from the keyring; it is removed at the next start"));
        if (tellFailure)
            setAuthError(Message::notRemoved);
    });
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
    request.send(m_with.network(), this, [this, sent = *token](const ServiceRequest::Reply& reply) {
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
        logAuth(QStringLiteral("Token expired, signing out"));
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
    logAuth(QStringLiteral("Signed out"));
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

void AuthManager::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged(loading);
}

void AuthManager::setExchanging(bool exchanging)
{
    if (m_isExchanging == exchanging)
        return;
    m_isExchanging = exchanging;
    emit isExchangingChanged(exchanging);
}

void AuthManager::setAuthError(const std::optional<QString>& message)
{
    if (m_authError == message)
        return;
    m_authError = message;
    emit authErrorChanged();
}

// Sign-in

void AuthManager::signInWithApple()
{
    const quint64 attempt = ++m_attempt;
    m_exchange.reset(); // the replaced attempt's exchange, if any, is dropped unanswered
    postForAttempt(attempt, [this] {
        setLoading(true);
        setExchanging(false); // a replaced attempt may have been exchanging
        setAuthError(std::nullopt);
    });
    m_pendingOAuthState = newUpperCaseUuid();
    const QUrl url = authorizationURL(*m_pendingOAuthState);
    if (!url.isValid())
        return logAndEndAttempt(attempt, QStringLiteral("Failed to build Apple OAuth URL"), std::nullopt);
    const auto completion = [self = QPointer(this), attempt](const std::optional<QUrl>& callbackURL,
                                                             const std::optional<WebAuthSession::Error>& error) {
        if (self && self->m_attempt == attempt)
            self->handleWebAuthCompletion(callbackURL, error);
    };
    if (!m_with.webAuthSession.start(url, QString::fromLatin1(callbackScheme), completion))
        logAndEndAttempt(attempt, QStringLiteral("Failed to start web auth session"), Message::browserDidNotOpen);
}

QUrl AuthManager::authorizationURL(const QString& state) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), QString::fromLatin1(appleServicesID));
    query.addQueryItem(QStringLiteral("redirect_uri"), appleCallbackURL);
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code id_token"));
    query.addQueryItem(QStringLiteral("scope"), QStringLiteral("name email"));
    query.addQueryItem(QStringLiteral("response_mode"), QStringLiteral("form_post"));
    query.addQueryItem(QStringLiteral("state"), state);
    QUrl url(QString::fromLatin1(appleAuthorizationEndpoint));
    url.setQuery(query);
    return url;
}

void AuthManager::handleWebAuthCompletion(const std::optional<QUrl>& callbackURL,
                                          const std::optional<WebAuthSession::Error>& error)
{
    if (error) {
        if (error->code == WebAuthSession::Error::Code::cancelled)
            logAndEndAttempt(m_attempt, QStringLiteral("User cancelled sign-in"), std::nullopt);
        else if (error->code == WebAuthSession::Error::Code::notShown)
            logAndEndAttempt(m_attempt, QStringLiteral("Failed to start web auth session: ") + error->description,
                             Message::browserDidNotOpen);
        else
            logAndEndAttempt(m_attempt, QStringLiteral("Web auth error: ") + error->description,
                             Message::failedWith(error->description));
        return;
    }
    if (!callbackURL)
        return logAndEndAttempt(m_attempt, QStringLiteral("No callback URL received"), Message::noCallback);
    handleCallback(*callbackURL);
}

void AuthManager::handleCallback(const QUrl& url)
{
    // Only the first callback of a waiting attempt counts: a replayed, late or foreign URL finds no
    // state to match, and is turned away without touching what the page shows.
    if (!m_pendingOAuthState) {
        logAuth(QStringLiteral("Ignored a sign-in callback: no sign-in is waiting for one"));
        return;
    }
    if (url.isValid() && url.scheme().toLower() != QLatin1String(callbackScheme)) {
        logAuth(QStringLiteral("Ignored a sign-in callback: not a vumo: address"));
        return;
    }
    const QString expectedState = *std::exchange(m_pendingOAuthState, std::nullopt);
    const quint64 attempt = m_attempt;
    if (!url.isValid())
        return logAndEndAttempt(attempt, QStringLiteral("Failed to parse callback URL"), Message::invalidCallback);
    const QUrlQuery query(url);
    const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    if (state.isNull() || !sameState(state, expectedState)) {
        endAttempt(attempt, Message::invalidCallback);
        return;
    }
    // A null value: no item, or one without "="; an empty value is sent as it is.
    const QString identityToken = query.queryItemValue(QStringLiteral("id_token"), QUrl::FullyDecoded);
    if (identityToken.isNull())
        return logAndEndAttempt(attempt, QStringLiteral("Missing id_token in callback URL"), Message::noToken);
    const FullName fullName = fullNameFromUserItem(query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded));
    logAuth(QStringLiteral("Got Apple id_token, exchanging via /api/auth/apple..."));
    exchangeAppleToken(identityToken, fullName);
}

void AuthManager::exchangeAppleToken(const QString& identityToken, const FullName& fullName)
{
    const quint64 attempt = m_attempt;
    const std::optional<QUrl> url = ServiceEndpoint::endpointURL(baseURL, QString::fromLatin1(exchangePath));
    if (!url)
        return logAndEndAttempt(attempt, QStringLiteral("Token exchange failed: the service address is not valid"),
                                Message::invalidServerAddress);
    QJsonObject body{{QStringLiteral("identityToken"), identityToken}};
    if (!fullName.isEmpty()) {
        QJsonObject name;
        for (auto part = fullName.cbegin(); part != fullName.cend(); ++part)
            name.insert(part.key(), part.value());
        body.insert(QStringLiteral("fullName"), name);
    }
    ServiceRequest request{"POST", *url};
    request.headers = {{"Content-Type", "application/json"}};
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.timeout = m_with.exchangeTimeout;
    postForAttempt(attempt, [this] { setExchanging(true); });
    m_exchange = std::make_unique<QObject>();
    request.send(m_with.network(), m_exchange.get(),
                 [this, attempt](const ServiceRequest::Reply& reply) { handleExchangeResponse(attempt, reply); });
}

void AuthManager::handleExchangeResponse(quint64 attempt, const ServiceRequest::Reply& reply)
{
    using Outcome = ServiceRequest::Reply::Outcome;
    if (attempt != m_attempt)
        return;
    const QString failed = QStringLiteral("Token exchange failed: ");
    if (reply.outcome == Outcome::timedOut)
        return logAndEndAttempt(attempt, failed + reply.errorDescription, Message::tookTooLong);
    if (reply.outcome == Outcome::failed && !reply.errorDescription.isEmpty())
        return logAndEndAttempt(attempt, failed + reply.errorDescription, Message::failedWith(reply.errorDescription));
    if (reply.outcome == Outcome::failed || !reply.status)
        return logAndEndAttempt(attempt, failed + QStringLiteral("no response"), Message::noResponse);
    if (*reply.status != 200) {
        const std::optional<QString> error = errorMember(reply.body);
        return logAndEndAttempt(attempt,
                                failed + QStringLiteral("HTTP ") + QString::number(*reply.status)
                                    + (error ? QStringLiteral(" — ") + *error : QString()),
                                Message::serverError(*reply.status));
    }
    const QString unparsable = QStringLiteral("Failed to parse auth response: ");
    if (reply.outcome == Outcome::tooLarge)
        return logAndEndAttempt(attempt,
                                unparsable + QStringLiteral("the answer is larger than ")
                                    + QString::number(reply.body.size()) + QStringLiteral(" bytes"),
                                Message::unreadable);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(reply.body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return logAndEndAttempt(attempt, unparsable + parseError.errorString(), Message::unreadable);
    const QJsonObject answer = document.object();
    const QJsonValue token = answer.value(QLatin1String("token"));
    const QJsonValue user = answer.value(QLatin1String("user"));
    // An empty token would be a signed-in state that no request can use.
    if (!document.isObject() || !token.isString() || token.toString().isEmpty() || !user.isObject())
        return logAndEndAttempt(attempt, QStringLiteral("Unexpected response format"), Message::unexpected);
    const std::optional<VumoUser> record = VumoUser::fromJsonObject(user.toObject());
    if (!record)
        return logAndEndAttempt(attempt, unparsable + QStringLiteral("the \"user\" member is not a user record"),
                                Message::unreadable);
    // The exchange goes on until the token is stored: a new attempt does not interrupt it.
    saveToken(token.toString(), [this, attempt, user = *record](bool stored) {
        if (!stored)
            return logAndEndAttempt(attempt, QStringLiteral("Couldn't store the session token"), Message::notStored);
        saveUser(user);
        finishSignIn(attempt, user);
    });
}

void AuthManager::finishSignIn(quint64 attempt, const VumoUser& user)
{
    // The token is stored by now: the signed-in state follows it even when a newer attempt started.
    QMetaObject::invokeMethod(
        this,
        [this, user, attempt] {
            setAuthError(std::nullopt);
            setCurrentUser(user);
            setLoggedIn(true);
            if (m_with.syncAll)
                m_with.syncAll();
            if (attempt == m_attempt) {
                setExchanging(false);
                setLoading(false);
            }
        },
        Qt::QueuedConnection);
    logAuth(QStringLiteral("Signed in as ") + user.email.value_or(user.id));
}

void AuthManager::logAndEndAttempt(quint64 attempt, const QString& line, const std::optional<QString>& message)
{
    logAuth(line);
    endAttempt(attempt, message);
}

void AuthManager::endAttempt(quint64 attempt, const std::optional<QString>& message)
{
    if (attempt == m_attempt)
        m_pendingOAuthState.reset();
    postForAttempt(attempt, [this, message] {
        if (message)
            setAuthError(message);
        setExchanging(false);
        setLoading(false);
    });
}

void AuthManager::postForAttempt(quint64 attempt, std::function<void()> update)
{
    QMetaObject::invokeMethod(
        this,
        [this, attempt, update = std::move(update)] {
            if (attempt == m_attempt)
                update();
        },
        Qt::QueuedConnection);
}
