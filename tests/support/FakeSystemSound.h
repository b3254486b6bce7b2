#pragma once

#include "platform/SystemSound.h"

#include <QStringList>

#include <mutex>

// Records the names of the sounds played, from any thread.
class FakeSystemSound final : public SystemSound
{
public:
    void play(const QString& name) override
    {
        std::lock_guard lock(m_mutex);
        m_played.append(name);
    }
    QStringList played() const
    {
        std::lock_guard lock(m_mutex);
        return m_played;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_played;
};
