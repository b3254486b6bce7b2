#pragma once

#include "pages/PermissionStatus.h"
#include "platform/Clock.h"
#include "platform/SystemSettings.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class HotkeyListener;
class KeyEventTap;
class MicrophoneAccess;
class Permissions;
class Settings;

// What the onboarding window shows and does, without a screen: the three steps dictation needs, the
// status line, and the completion 2 s after everything is granted. Here the first step (input-device
// access, what "Accessibility" means on Linux) is done when the key tap runs, the second when a keyboard
// that reports the key acting as Fn is open, the third when the audio server has a usable microphone.
// Main thread.
class OnboardingSteps : public QObject
{
    Q_OBJECT

public:
    struct Collaborators
    {
        Permissions& permissions; // input-device access
        HotkeyListener& hotkeyListener;
        const KeyEventTap& keyEventTap; // the tap the listener runs
        MicrophoneAccess& microphone;
        Clock& clock;
    };

    struct Step
    {
        int number; // 1, 2, 3
        QString title;
        QString description;
        bool done;
        bool active;
        QString instruction; // shown while not done
        QString buttonTitle; // shown while not done and active
    };

    static constexpr double completionDelay = 2.0; // seconds

    // Reads the state at once; starts nothing.
    explicit OnboardingSteps(Collaborators with, QObject* parent = nullptr);

    bool hasAccessibility() const { return m_hasAccessibility; }
    bool hasFnKey() const { return m_hasFnKey; }
    bool hasMicrophone() const { return m_hasMicrophone; }
    bool micRequested() const { return m_micRequested; }
    bool allGranted() const { return m_hasAccessibility && m_hasFnKey && m_hasMicrophone; }
    bool isCompletionPending() const { return m_completion != nullptr; }

    QList<Step> steps() const;
    // Empty once everything is granted.
    QString statusText() const;

    // The poll: checks everything again, retries the Fn key listener, and asks for the microphone once
    // the first two steps are done (once per onboarding).
    void checkPermissions();
    // The microphone step's button: asks the audio server again on every press.
    void requestMicrophone();

    // Called 2 s after everything became granted, when a check made then still finds it all granted.
    std::function<void()> onComplete;

    // What the Fn key step's button explains: keyboards that never send Fn, Ctrl+Shift+A, "vumoFnKey".
    static SystemSettings::Guidance fnKeyGuidance(const Settings& settings);

signals:
    void changed();

private:
    void microphoneAnswered(bool granted);
    void update(bool hasAccessibility, bool hasFnKey, bool hasMicrophone);
    void scheduleOrCancelCompletion();
    void completionDue(quint64 round);

    Collaborators m_with;
    PermissionStatus m_status;
    bool m_hasAccessibility = false;
    bool m_hasFnKey = false;
    bool m_hasMicrophone = false;
    bool m_micRequested = false;
    std::unique_ptr<Clock::Item> m_completion; // pending while everything is granted
    quint64 m_completionRound = 0;
};
