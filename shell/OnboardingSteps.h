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
// status line, and the completion 2 s after everything is done. The first step (keyboard access
// through the input group) is done when the trigger key can be read, the second when a keyboard
// reports it, both when the user chooses Ctrl+Shift+A instead; the third when the audio server has a
// usable microphone. Main thread.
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
        Settings& settings; // the trigger key, and the choice of Ctrl+Shift+A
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
        QString ctrlShiftATitle; // the second button, shown with the first; empty for none
    };

    static constexpr double completionDelay = 2.0; // seconds

    // Reads the state at once; starts nothing.
    explicit OnboardingSteps(Collaborators with, QObject* parent = nullptr);

    // Whether the window opens at launch: while a step the user can act on is open. Once onboarding
    // completed, a microphone the audio server has not answered for yet is not lost.
    static bool opensAtLaunch(const PermissionStatus& status, bool onboardingComplete);

    const PermissionStatus& status() const { return m_status; }
    bool hasAccessibility() const { return m_status.keys().keyboardAccessDone; }
    bool hasFnKey() const { return m_status.keys().triggerKeyDone; }
    bool hasMicrophone() const { return m_hasMicrophone; }
    bool micRequested() const { return m_micRequested; }
    bool allGranted() const { return hasAccessibility() && hasFnKey() && m_hasMicrophone; }
    bool isCompletionPending() const { return m_completion != nullptr; }

    QList<Step> steps() const;
    // Empty once everything is granted.
    QString statusText() const;
    // Under "You're all set!": how to dictate with the key that works.
    QString allSetHint() const;

    // The poll: checks everything again, retries the Fn key listener, and asks for the microphone once
    // the first two steps are done (once per onboarding).
    void checkPermissions();
    // The microphone step's button: asks the audio server again on every press.
    void requestMicrophone();
    // The key steps' second button: Ctrl+Shift+A starts dictation, no trigger key is needed.
    void chooseCtrlShiftA();

    // Called 2 s after everything became granted, when a check made then still finds it all granted.
    std::function<void()> onComplete;

    // What the trigger key step's button explains: keyboards that never send Fn, Ctrl+Shift+A, "vumoFnKey".
    static SystemSettings::Guidance fnKeyGuidance(const Settings& settings);

signals:
    void changed();

private:
    void microphoneAnswered(bool granted);
    void updated(const KeySetup& before, bool hadMicrophone);
    void scheduleOrCancelCompletion();
    void completionDue(quint64 round);

    Collaborators m_with;
    PermissionStatus m_status;
    bool m_hasMicrophone = false;
    bool m_micRequested = false;
    std::unique_ptr<Clock::Item> m_completion; // pending while everything is granted
    quint64 m_completionRound = 0;
};
