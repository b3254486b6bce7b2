#pragma once

#include "engine/FnKeyInterceptor.h"
#include "platform/Clock.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class GlobalHotkey;
class KeyEventTap;
class Permissions;

// Turns Fn gestures and Ctrl+Shift+A into start and stop requests. Main thread only.
//   Fn held 0.3 s: push-to-talk until Fn is released.
//   Two short Fn taps: hands-free until the next Fn release.
//   Ctrl+Shift+A: toggles hands-free.
class HotkeyListener
{
public:
    enum class RecordingMode { none, pushToTalk, handsFree };

    struct Collaborators
    {
        Permissions& permissions;
        KeyEventTap& keyEventTap;
        GlobalHotkey& hotkey;
        Clock& clock;
    };

    static HotkeyListener& shared();
    explicit HotkeyListener(Collaborators with);
    virtual ~HotkeyListener();
    HotkeyListener(const HotkeyListener&) = delete;
    HotkeyListener& operator=(const HotkeyListener&) = delete;

    static constexpr double pushToTalkDelay = 0.3; // also the longest press that counts as a tap
    static constexpr double doubleTapThreshold = 0.4; // the gap between two tap releases must be below this

    std::function<void()> onStartRecording;
    std::function<void()> onStopRecording;

    bool isUsingFnHotkey() const { return m_isUsingFnHotkey; }
    RecordingMode recordingMode() const { return m_recordingMode; }
    bool fnIsDown() const { return m_fnIsDown; }
    bool hasFallbackHotkey() const { return m_hotkeyRegistered; }

    virtual void stop();
    virtual void startFnKeyListening();
    virtual void handleFnDown();
    virtual void handleFnUp();
    virtual void registerFallbackHotkey();

private:
    void pushToTalkTimerFired();
    void toggleHandsFree();
    void fnTapEnded();
    void hotkeyLost();
    void releaseHotkey();
    void logFailure(const QString& line);
    void startRecording();
    void stopRecording();

    Collaborators m_with;
    bool m_hotkeyRegistered = false; // the grabbed Ctrl+Shift+A
    QMetaObject::Connection m_hotkeyHandler; // its handler
    QMetaObject::Connection m_hotkeyLostHandler;
    bool m_isUsingFnHotkey = false;
    QString m_lastFailure; // the last start failure logged, until a start succeeds
    std::unique_ptr<FnKeyInterceptor> m_fnInterceptor;
    RecordingMode m_recordingMode = RecordingMode::none;
    bool m_fnIsDown = false;
    double m_fnPressedAt = 0;
    double m_lastTapTime = 0; // 0 after a double tap
    std::unique_ptr<Clock::Item> m_pushToTalkTimer;
    QObject m_context; // queued calls die with the listener
};
