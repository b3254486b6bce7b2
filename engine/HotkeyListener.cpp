#include "engine/HotkeyListener.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "platform/GlobalHotkey.h"
#include "platform/Permissions.h"

namespace {

constexpr double shortestTapGap = 0.05;

} // namespace

HotkeyListener::HotkeyListener(Collaborators with)
    : m_with(with)
{ }

HotkeyListener::~HotkeyListener()
{
    stop();
}

void HotkeyListener::startFnKeyListening()
{
    if (m_isUsingFnHotkey)
        return;
    if (!m_with.permissions.isTrusted()) {
        logFailure(QStringLiteral("🎙️ [Hotkey] No Accessibility permission yet — Fn key unavailable"));
        return;
    }
    // Kept through failed starts, so that it says its own failure once too.
    if (!m_fnInterceptor) {
        m_fnInterceptor = std::make_unique<FnKeyInterceptor>(m_with.keyEventTap);
        // The interceptor is owned here and its queued calls die with it, so `this` stays valid.
        m_fnInterceptor->onFnDown = [this] { handleFnDown(); };
        m_fnInterceptor->onFnUp = [this] { handleFnUp(); };
        m_fnInterceptor->onTapEnded = [this] { fnTapEnded(); };
    }
    if (!m_fnInterceptor->start()) {
        logFailure(QStringLiteral("🎙️ [Hotkey] Failed to create Fn key event tap"));
        return;
    }
    m_lastFailure.clear();
    m_isUsingFnHotkey = true;
    logLine(QStringLiteral("🎙️ [Hotkey] Fn key event tap active (in-process)"));
}

// The surfaces retry every second or two while a window is open: a failure is said once per change.
void HotkeyListener::logFailure(const QString& line)
{
    if (line == m_lastFailure)
        return;
    m_lastFailure = line;
    logLine(line);
}

void HotkeyListener::handleFnDown()
{
    m_fnIsDown = true;
    m_fnPressedAt = m_with.clock.uptime();
    switch (m_recordingMode) {
    case RecordingMode::none:
        m_pushToTalkTimer.reset();
        m_pushToTalkTimer = m_with.clock.schedule(pushToTalkDelay, [this] { pushToTalkTimerFired(); });
        break;
    case RecordingMode::handsFree:
        logLine(QStringLiteral("🎙️ [Hotkey] Fn pressed — will stop hands-free on release"));
        break;
    case RecordingMode::pushToTalk:
        break;
    }
}

void HotkeyListener::pushToTalkTimerFired()
{
    if (!m_fnIsDown || m_recordingMode != RecordingMode::none)
        return;
    m_recordingMode = RecordingMode::pushToTalk;
    logLine(QStringLiteral("🎙️ [Hotkey] Push-to-talk started (held Fn)"));
    startRecording();
}

void HotkeyListener::handleFnUp()
{
    m_fnIsDown = false;
    m_pushToTalkTimer.reset();
    const double now = m_with.clock.uptime();
    if (m_recordingMode == RecordingMode::handsFree) {
        m_recordingMode = RecordingMode::none;
        logLine(QStringLiteral("🎙️ [Hotkey] Hands-free stopped (tapped Fn)"));
        stopRecording();
        return;
    }
    const double held = now - m_fnPressedAt;
    if (m_recordingMode == RecordingMode::pushToTalk) {
        m_recordingMode = RecordingMode::none;
        logLine(QStringLiteral("🎙️ [Hotkey] Push-to-talk stopped (released Fn after ") + formatFixed(held, 1)
                + QStringLiteral("s)"));
        stopRecording();
        return;
    }
    if (held >= pushToTalkDelay)
        return; // not a tap
    const double gap = now - m_lastTapTime;
    if (gap >= doubleTapThreshold || gap <= shortestTapGap) {
        m_lastTapTime = now;
        return;
    }
    m_lastTapTime = 0;
    m_recordingMode = RecordingMode::handsFree;
    logLine(QStringLiteral("🎙️ [Hotkey] Double-tap Fn → hands-free recording started"));
    startRecording();
}

void HotkeyListener::registerFallbackHotkey()
{
    if (m_hotkeyRegistered)
        return;
    const int status = m_with.hotkey.grab();
    if (status != 0) {
        logLine(QStringLiteral("🎙️ [Hotkey] Failed to register Carbon hotkey: ") + QString::number(status));
        return;
    }
    m_hotkeyRegistered = true;
    logLine(QStringLiteral("🎙️ [Hotkey] Fallback hotkey registered: Ctrl+Shift+A (toggle)"));
    // A press already queued when stop() released the key is dropped.
    m_hotkeyHandler = QObject::connect(
        &m_with.hotkey, &GlobalHotkey::triggered, &m_context,
        [this] {
            if (m_hotkeyRegistered)
                toggleHandsFree();
        },
        Qt::QueuedConnection);
    m_hotkeyLostHandler = QObject::connect(
        &m_with.hotkey, &GlobalHotkey::lost, &m_context, [this] { hotkeyLost(); }, Qt::QueuedConnection);
}

void HotkeyListener::toggleHandsFree()
{
    if (m_recordingMode != RecordingMode::none) {
        m_recordingMode = RecordingMode::none;
        stopRecording();
    } else {
        m_recordingMode = RecordingMode::handsFree;
        startRecording();
    }
}

void HotkeyListener::stop()
{
    if (m_fnInterceptor) {
        m_fnInterceptor->stopTap();
        m_fnInterceptor.reset();
    }
    m_isUsingFnHotkey = false;
    releaseHotkey();
    m_pushToTalkTimer.reset();
}

void HotkeyListener::fnTapEnded()
{
    logLine(QStringLiteral("🎙️ [Hotkey] Fn key event tap lost — Fn key unavailable"));
    // This runs inside one of the interceptor's own queued calls: let it go one turn later.
    std::shared_ptr<FnKeyInterceptor> ended(m_fnInterceptor.release());
    QMetaObject::invokeMethod(
        &m_context, [ended] {}, Qt::QueuedConnection);
    m_isUsingFnHotkey = false; // later calls of startFnKeyListening() try again
}

void HotkeyListener::hotkeyLost()
{
    logLine(QStringLiteral("🎙️ [Hotkey] Fallback hotkey lost — Ctrl+Shift+A unavailable"));
    releaseHotkey();
}

void HotkeyListener::releaseHotkey()
{
    if (!m_hotkeyRegistered)
        return;
    QObject::disconnect(m_hotkeyHandler);
    QObject::disconnect(m_hotkeyLostHandler);
    m_with.hotkey.release();
    m_hotkeyRegistered = false;
}

void HotkeyListener::startRecording()
{
    if (onStartRecording)
        onStartRecording();
}

void HotkeyListener::stopRecording()
{
    if (onStopRecording)
        onStopRecording();
}
