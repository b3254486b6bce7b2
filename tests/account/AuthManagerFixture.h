#pragma once

#include "account/AuthManager.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/FakeWebAuthSession.h"
#include "tests/support/StandInService.h"
#include "tests/support/TestSettings.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

// An AuthManager on a temporary settings store, an in-memory secret store, a scripted sign-in page and
// the stand-in service. No log line may ever hold a secret: session tokens are written "tok-...",
// Apple's identity tokens "idtoken-...", and what an exchange answer holds besides "error" "body-...".
class AuthManagerTest : public testing::Test, protected TestSettings
{
protected:
    void TearDown() override
    {
        for (const QString& line : log.lines()) {
            for (const char* secret : {"tok-", "idtoken-", "body-"})
                EXPECT_FALSE(line.contains(QLatin1String(secret))) << "a secret was logged: " << line.toStdString();
        }
    }

    struct Options
    {
        std::chrono::milliseconds refreshTimeout = std::chrono::seconds(5);
        std::chrono::milliseconds exchangeTimeout = std::chrono::seconds(5);
        std::optional<QString> baseURL = {};
    };
    // The secret store's answer to the read at creation is in before this returns, unless it is hung.
    std::unique_ptr<AuthManager> make(Options options)
    {
        auto auth = std::make_unique<AuthManager>(
            AuthManager::Collaborators{secrets, settings, [this]() -> QNetworkAccessManager& { return network; },
                                       webAuth, options.baseURL.value_or(service.baseUrl()), [this] { sync(); },
                                       options.refreshTimeout, options.exchangeTimeout});
        QCoreApplication::sendPostedEvents(auth.get());
        return auth;
    }
    std::unique_ptr<AuthManager> make(std::chrono::milliseconds refreshTimeout = std::chrono::seconds(5))
    {
        return make(Options{.refreshTimeout = refreshTimeout});
    }

    void storeToken(const QByteArray& token) { secrets.put(tokenKey, token); }
    std::optional<QByteArray> storedToken() const
    {
        const auto items = secrets.items();
        return items.contains(tokenKey) ? std::optional(items.value(tokenKey)) : std::nullopt;
    }
    // Saves and waits for the store's answer; whether the token was stored.
    [[nodiscard]] bool save(AuthManager& auth, const QString& token)
    {
        std::optional<bool> stored;
        auth.saveToken(token, [&](bool done) { stored = done; });
        return QTest::qWaitFor([&] { return stored.has_value(); }, 5000) && *stored;
    }
    void cacheUser(const VumoUser& user) { settings.setUserData(user.toJson()); }
    std::optional<VumoUser> cachedUser() const
    {
        const auto data = settings.userData();
        return data ? VumoUser::fromJson(*data) : std::nullopt;
    }
    // Waits until `count` replies were handled, then lets the queued publishing run.
    [[nodiscard]] bool settle(QSignalSpy& finished, int count = 1)
    {
        const bool done = QTest::qWaitFor([&] { return finished.count() >= count; }, 5000);
        spinOnce();
        return done;
    }

    void sync()
    {
        ++syncCalls;
        if (onSync)
            onSync();
    }

    const QString tokenKey = QString::fromLatin1(AuthManager::keychainKey);
    FakeSecretStore secrets;
    FakeWebAuthSession webAuth;
    QNetworkAccessManager network;
    QSignalSpy finished{&network, &QNetworkAccessManager::finished};
    StandInService service;
    LogCapture log;
    int syncCalls = 0;
    std::function<void()> onSync;
    const VumoUser cached{"u1", QStringLiteral("a@example.no"), QStringLiteral("Åse"), std::nullopt};
};
