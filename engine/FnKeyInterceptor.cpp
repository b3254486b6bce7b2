#include "engine/FnKeyInterceptor.h"

#include "engine/Log.h"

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
        logLine(QStringLiteral("🎙️ [FnKey] Failed to create event tap"));
        return false;
    }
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
    if (flags & KeyEventTap::modifierFlags) {
        m_fnIsDown = false; // the listener is not told
        return Verdict::pass;
    }
    const bool fnHeld = flags & KeyEventTap::fnFlag;
    if (fnHeld == m_fnIsDown)
        return Verdict::pass;
    m_fnIsDown = fnHeld;
    post(fnHeld ? onFnDown : onFnUp);
    return Verdict::swallow;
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
    if (m_fnIsDown) {
        m_fnIsDown = false;
        post(onFnUp);
    }
    post(onTapEnded);
}
