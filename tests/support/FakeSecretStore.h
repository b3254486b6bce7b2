#pragma once

#include "platform/SecretStore.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

// An in-memory secret store, answering on the next turn of the loop. `reachable = false` answers like
// a desktop without a secret service; `refusesWrites = true` like a service that turns writes down (a
// locked keyring the user kept locked); `refusesRemovals = true` likewise for removals. While `hung`,
// calls get no answer (a keyring that stopped answering) until release() answers them, in order.
class FakeSecretStore final : public SecretStore
{
public:
    void read(const QString& account, QObject* context, ReadDone done) override
    {
        ++reads;
        answer(context, [this, account, done = std::move(done)] {
            if (!reachable)
                return done({Status::unavailable, {}});
            const auto found = m_items.constFind(account);
            done(found == m_items.cend() ? ReadResult{Status::notFound, {}} : ReadResult{Status::ok, *found});
        });
    }
    void write(const QString& account, const QByteArray& secret, QObject* context, Done done) override
    {
        answer(context, [this, account, secret, done = std::move(done)] {
            if (!reachable)
                return done(Status::unavailable);
            if (refusesWrites)
                return done(Status::failed);
            m_items.insert(account, secret);
            done(Status::ok);
        });
    }
    void remove(const QString& account, QObject* context, Done done) override
    {
        answer(context, [this, account, done = std::move(done)] {
            if (!reachable)
                return done(Status::unavailable);
            if (refusesRemovals)
                return done(Status::failed);
            done(m_items.remove(account) > 0 ? Status::ok : Status::notFound);
        });
    }

    // Answers every call held while hung, in order, on the next turn of the loop.
    void release()
    {
        hung = false;
        for (auto& [context, call] : std::exchange(m_held, {}))
            post(context, std::move(call));
    }

    QHash<QString, QByteArray> items() const { return m_items; }
    void put(const QString& account, const QByteArray& secret) { m_items.insert(account, secret); }
    void erase(const QString& account) { m_items.remove(account); }

    bool reachable = true;
    bool refusesWrites = false;
    bool refusesRemovals = false;
    bool hung = false;
    int reads = 0;

private:
    void answer(QObject* context, std::function<void()> call)
    {
        if (hung || !m_held.empty())
            m_held.emplace_back(context, std::move(call));
        else
            post(context, std::move(call));
    }
    static void post(const QPointer<QObject>& context, std::function<void()> call)
    {
        if (context)
            QMetaObject::invokeMethod(context.data(), std::move(call), Qt::QueuedConnection);
    }

    QHash<QString, QByteArray> m_items;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_held;
};
