#pragma once

#include "platform/SecretStore.h"

#include <QHash>

#include <mutex>

// An in-memory secret store. `reachable = false` answers like a desktop without a secret service;
// `refusesWrites = true` like a service that turns writes down (a locked keyring the user kept locked).
class FakeSecretStore final : public SecretStore
{
public:
    ReadResult read(const QString& account) override
    {
        std::lock_guard lock(m_mutex);
        ++reads;
        if (!reachable)
            return {Status::unavailable, {}};
        const auto found = m_items.constFind(account);
        return found == m_items.cend() ? ReadResult{Status::notFound, {}} : ReadResult{Status::ok, *found};
    }
    Status write(const QString& account, const QByteArray& secret) override
    {
        std::lock_guard lock(m_mutex);
        if (!reachable)
            return Status::unavailable;
        if (refusesWrites)
            return Status::failed;
        m_items.insert(account, secret);
        return Status::ok;
    }
    Status remove(const QString& account) override
    {
        std::lock_guard lock(m_mutex);
        if (!reachable)
            return Status::unavailable;
        return m_items.remove(account) > 0 ? Status::ok : Status::notFound;
    }

    QHash<QString, QByteArray> items() const
    {
        std::lock_guard lock(m_mutex);
        return m_items;
    }
    void put(const QString& account, const QByteArray& secret)
    {
        std::lock_guard lock(m_mutex);
        m_items.insert(account, secret);
    }

    bool reachable = true;
    bool refusesWrites = false;
    int reads = 0;

private:
    mutable std::mutex m_mutex;
    QHash<QString, QByteArray> m_items;
};
