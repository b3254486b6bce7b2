#include "engine/FnKeyInterceptor.h"

#include "engine/Log.h"

#include <utility>

FnKeyInterceptor::FnKeyInterceptor(KeyEventTap& tap)
    : m_eventTap(tap)
{ }

FnKeyInterceptor::~FnKeyInterceptor()
{
    stopTap();
}

bool FnKeyInterceptor::start()
{
    KeyEventTap::Handlers handlers;
    handlers.onEvent = [this](KeyEventTap::EventType type, quint64 flags) { return handle(type, flags); };
    handlers.onEnded = [this] { tapEnded(); };
    if (!m_eventTap.start(std::move(handlers))) {
        // Said once until a start succeeds: the listener retries while a window is open.
        if (!std::exchange(m_toldFailure, true))
            logLine(QStringLiteral("🎙️ [FnKey] Failed to create event tap"));
        return false;
    }
    m_toldFailure = false;
    m_tapRunning = true;
    logLine(QStringLiteral("🎙️ [FnKey] Event tap active — bare Fn suppression enabled"));
    return true;
}

void FnKeyInterceptor::stopTap()
{
    if (!m_tapRunning)
        return;
    m_tapRunning = false;
    m_eventTap.stop();
}

KeyEventTap::Verdict FnKeyInterceptor::handle(KeyEventTap::EventType type, quint64 flags)
{
    using Type = KeyEventTap::EventType;
    using Verdict = KeyEventTap::Verdict;
    if (type == Type::disabledByTimeout || type == Type::disabledByUserInput) {
        m_eventTap.enable();
        return Verdict::pass;
    }
    if (type != Type::flagsChanged)
        return Verdict::pass;
    const bool fnHeld = flags & KeyEventTap::fnFlag;
    // A press the listener was told of must end, or push-to-talk would go on after every key is up,
    // even when Fn is let go together with or while holding a modifier.
    if (!fnHeld)
        tellListener(false);
    if (flags & KeyEventTap::modifierFlags) {
        m_fnIsDown = false;
        return Verdict::pass;
    }
    if (fnHeld == m_fnIsDown)
        return Verdict::pass;
    m_fnIsDown = fnHeld;
    tellListener(fnHeld);
    return Verdict::swallow;
}

void FnKeyInterceptor::tellListener(bool fnDown)
{
    // The listener sees presses and releases in turn: a press it already knows of is not told again.
    if (fnDown == m_listenerHasFnDown)
        return;
    m_listenerHasFnDown = fnDown;
    post(fnDown ? onFnDown : onFnUp);
}

void FnKeyInterceptor::post(const std::function<void()>& callback)
{
    if (!callback)
        return;
    QMetaObject::invokeMethod(&m_context, callback, Qt::QueuedConnection);
}

void FnKeyInterceptor::tapEnded()
{
    // A release that will never be seen must not leave push-to-talk running.
    m_fnIsDown = false;
    tellListener(false);
    post(onTapEnded);
}
