#pragma once

#include "platform/KeyEventTap.h"

#include <QObject>

#include <functional>

// Watches the system's modifier flags for the bare Fn key and reports its presses and releases one
// main-loop turn later. Fn together with shift, control, option or command is left alone, except that
// a reported press is always followed by a reported release once Fn is up; reports alternate.
class FnKeyInterceptor
{
public:
    explicit FnKeyInterceptor(KeyEventTap& tap);
    virtual ~FnKeyInterceptor();
    FnKeyInterceptor(const FnKeyInterceptor&) = delete;
    FnKeyInterceptor& operator=(const FnKeyInterceptor&) = delete;

    std::function<void()> onFnDown;
    std::function<void()> onFnUp;
    // The tap's source went away; called on the main loop after any pending onFnUp.
    std::function<void()> onTapEnded;

    // True when the tap runs.
    virtual bool start();
    virtual void stopTap();
    // The verdict for one event: pass it on, or swallow it (only our listener consumes it).
    virtual KeyEventTap::Verdict handle(KeyEventTap::EventType type, quint64 flags);

    bool fnIsDown() const { return m_fnIsDown; }

private:
    void tellListener(bool fnDown);
    void post(const std::function<void()>& callback);
    void tapEnded();

    KeyEventTap& m_eventTap;
    bool m_tapRunning = false;
    bool m_toldFailure = false;
    bool m_fnIsDown = false; // a bare Fn press is under way
    bool m_listenerHasFnDown = false; // onFnDown was posted and onFnUp not yet
    QObject m_context; // queued callbacks die with the interceptor
};
