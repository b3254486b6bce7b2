#include "shell/OnboardingSteps.h"

#include "engine/HotkeyListener.h"
#include "engine/Settings.h"
#include "platform/Defaults.h"
#include "platform/KeyEventTap.h"
#include "platform/KeyboardAccess.h"
#include "platform/MicrophoneAccess.h"

#include <QCoreApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

OnboardingSteps::OnboardingSteps(Collaborators with, QObject* parent)
    : QObject(parent)
    , m_with(with)
    , m_status({with.permissions, with.microphone, with.hotkeyListener, with.keyEventTap, with.settings})
    , m_hasMicrophone(m_status.hasMicrophone())
{
    // Everything may be granted before the window first shows: it then completes like any other time.
    scheduleOrCancelCompletion();
}

bool OnboardingSteps::opensAtLaunch(const PermissionStatus& status, bool onboardingComplete)
{
    if (!status.keys().complete())
        return true;
    if (onboardingComplete)
        return status.microphone() == MicrophoneAccess::Status::denied;
    return !status.hasMicrophone();
}

QList<OnboardingSteps::Step> OnboardingSteps::steps() const
{
    const QString key = m_status.keys().triggerKeyLabel;
    const QString useCtrlShiftA = u"Use Ctrl+Shift+A"_s;
    const bool fnKeyActive = hasAccessibility();
    const bool microphoneActive = hasAccessibility() && hasFnKey();
    return {
        {1, u"Keyboard Access"_s,
         u"Lets Vumo read the %1 key from your keyboard. Pasting text needs no access."_s.arg(key), hasAccessibility(),
         true, KeyboardAccessTexts::joinInputGroup(), u"How to Join the Group"_s, useCtrlShiftA},
        {2, u"%1 Key Setup"_s.arg(key),
         u"Vumo uses the %1 key as your dictation trigger, so a keyboard must report it."_s.arg(key), hasFnKey(),
         fnKeyActive,
         fnKeyActive ? u"No connected keyboard reports the %1 key. Connect one, or use another key."_s.arg(key)
                     : u"This will be needed after step 1."_s,
         u"Use Another Key"_s, useCtrlShiftA},
        {3, u"Microphone"_s, u"Vumo needs to hear your voice to transcribe speech."_s, m_hasMicrophone,
         microphoneActive,
         microphoneActive ? u"Connect a microphone and make sure it is not muted."_s
                          : u"This will be requested after step 2."_s,
         u"Grant Microphone Access"_s, QString()},
    };
}

QString OnboardingSteps::statusText() const
{
    if (allGranted())
        return {};
    if (!hasAccessibility())
        return u"Waiting for keyboard access..."_s;
    if (!hasFnKey())
        return u"Configure the %1 key to continue..."_s.arg(m_status.keys().triggerKeyLabel);
    return u"Grant microphone access to continue..."_s;
}

QString OnboardingSteps::allSetHint() const
{
    const KeySetup& keys = m_status.keys();
    if (!keys.triggerKeyWorks)
        return u"Press Ctrl+Shift+A to dictate, and again to stop."_s;
    return u"Hold %1 to dictate, or double-tap %1 for hands-free mode."_s.arg(keys.triggerKeyLabel);
}

void OnboardingSteps::checkPermissions()
{
    const KeySetup before = m_status.keys();
    const bool hadMicrophone = m_hasMicrophone;
    m_status.refresh(); // retries the Fn key listener while it is not running
    m_hasMicrophone = m_status.hasMicrophone();
    updated(before, hadMicrophone);
    if (hasAccessibility() && hasFnKey() && !m_hasMicrophone && !m_micRequested)
        requestMicrophone();
}

void OnboardingSteps::chooseCtrlShiftA()
{
    m_with.settings.setUseCtrlShiftA(true);
    checkPermissions();
}

void OnboardingSteps::requestMicrophone()
{
    m_micRequested = true;
    QPointer<OnboardingSteps> self(this);
    // The answer may come on the audio server's thread: it is read on the main thread only.
    m_with.microphone.requestAccess([self](bool granted) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, granted] {
                if (self)
                    self->microphoneAnswered(granted);
            },
            Qt::QueuedConnection);
    });
}

void OnboardingSteps::microphoneAnswered(bool granted)
{
    const bool hadMicrophone = m_hasMicrophone;
    m_hasMicrophone = granted;
    updated(m_status.keys(), hadMicrophone);
}

void OnboardingSteps::updated(const KeySetup& before, bool hadMicrophone)
{
    if (before == m_status.keys() && hadMicrophone == m_hasMicrophone)
        return;
    scheduleOrCancelCompletion();
    emit changed();
}

// One timer: started when everything becomes granted, cancelled when something is lost again.
void OnboardingSteps::scheduleOrCancelCompletion()
{
    if (!allGranted()) {
        m_completion.reset();
        return;
    }
    if (m_completion)
        return;
    const quint64 round = ++m_completionRound;
    m_completion = m_with.clock.schedule(completionDelay, [this, round] {
        // Checked one turn later, so that the check may cancel this timer outside its own callback.
        QMetaObject::invokeMethod(
            this, [this, round] { completionDue(round); }, Qt::QueuedConnection);
    });
}

void OnboardingSteps::completionDue(quint64 round)
{
    if (!m_completion || round != m_completionRound)
        return; // cancelled in between
    checkPermissions();
    if (!allGranted())
        return;
    m_completion.reset();
    if (onComplete)
        onComplete();
}

SystemSettings::Guidance OnboardingSteps::fnKeyGuidance(const Settings& settings)
{
    return KeyboardAccessTexts::otherKeyGuidance(settings.fnKey(), settings.store().filePath());
}
