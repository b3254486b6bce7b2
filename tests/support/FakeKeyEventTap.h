#pragma once

#include "platform/KeyEventTap.h"

#include <optional>

// A tap driven by the test: deliver() plays one event as the system would and returns the verdict.
class FakeKeyEventTap final : public KeyEventTap
{
public:
    bool start(Handlers handlers) override
    {
        ++startCalls;
        if (!startSucceeds)
            return false;
        m_handlers = std::move(handlers);
        running = true;
        return true;
    }
    void enable() override { ++enableCalls; }
    void stop() override
    {
        ++stopCalls;
        running = false;
        m_handlers = {};
    }

    bool reportsFnKey() const override { return running && keyboardHasFn; }

    // nullopt when the tap is not running (nobody sees the event, so it passes).
    std::optional<Verdict> deliver(EventType type, quint64 flags)
    {
        if (!running || !m_handlers.onEvent)
            return std::nullopt;
        return m_handlers.onEvent(type, flags);
    }
    std::optional<Verdict> flags(quint64 flags) { return deliver(EventType::flagsChanged, flags); }
    void end()
    {
        Handlers handlers = m_handlers;
        running = false;
        m_handlers = {};
        if (handlers.onEnded)
            handlers.onEnded();
    }

    bool startSucceeds = true;
    bool keyboardHasFn = true;
    bool running = false;
    int startCalls = 0;
    int stopCalls = 0;
    int enableCalls = 0;

private:
    Handlers m_handlers;
};
