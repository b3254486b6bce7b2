#pragma once

#include "platform/MicrophoneAccess.h"

#include <QList>

// A microphone permission set by the test. With notDetermined, requestAccess keeps the answer until
// answer() is called.
class FakeMicrophoneAccess final : public MicrophoneAccess
{
public:
    Status status() override { return current; }
    void requestAccess(std::function<void(bool granted)> answer) override
    {
        ++requests;
        m_pending.append(std::move(answer));
    }
    void answer(bool granted)
    {
        current = granted ? Status::authorized : Status::denied;
        for (auto& pending : std::exchange(m_pending, {}))
            pending(granted);
    }

    Status current = Status::authorized;
    int requests = 0;

private:
    QList<std::function<void(bool)>> m_pending;
};
