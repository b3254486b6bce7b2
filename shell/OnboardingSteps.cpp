#include "shell/OnboardingSteps.h"

#include "engine/HotkeyListener.h"
#include "engine/Settings.h"
#include "platform/Defaults.h"
#include "platform/KeyEventTap.h"
#include "platform/MicrophoneAccess.h"

#include <QCoreApplication>
#include <QPointer>

OnboardingSteps::OnboardingSteps(Collaborators with, QObject* parent)
    : QObject(parent)
    , m_with(with)
    , m_status({with.permissions, with.microphone, with.hotkeyListener})
{
    m_hasAccessibility = m_status.hasFnHotkey();
    m_hasFnKey = m_hasAccessibility && m_with.keyEventTap.reportsFnKey();
    m_hasMicrophone = m_status.hasMicrophone();
    // Everything may be granted before the window first shows: it then completes like any other time.
    scheduleOrCancelCompletion();
}

QList<OnboardingSteps::Step> OnboardingSteps::steps() const
{
    const bool fnKeyActive = m_hasAccessibility;
    const bool microphoneActive = m_hasAccessibility && m_hasFnKey;
    return {
        {1, QStringLiteral("Accessibility"), QStringLiteral("Lets Vumo detect the Fn key and type text into any app."),
         m_hasAccessibility, true,
         QStringLiteral("Follow the dialog that appeared: join the \"input\" group, then log out and back in."),
         QStringLiteral("Open Accessibility Settings")},
        {2, QStringLiteral("Fn Key Setup"),
         QStringLiteral("Vumo uses the Fn key as your dictation trigger, so a keyboard must report it."), m_hasFnKey,
         fnKeyActive,
         fnKeyActive ? QStringLiteral("No connected keyboard reports the Fn key. Connect one, or use another key.")
                     : QStringLiteral("This will be needed after step 1."),
         QStringLiteral("Use Another Key")},
        {3, QStringLiteral("Microphone"), QStringLiteral("Vumo needs to hear your voice to transcribe speech."),
         m_hasMicrophone, microphoneActive,
         microphoneActive ? QStringLiteral("Connect a microphone and make sure it is not muted.")
                          : QStringLiteral("This will be requested after step 2."),
         QStringLiteral("Grant Microphone Access")},
    };
}

QString OnboardingSteps::statusText() const
{
    if (allGranted())
        return {};
    if (!m_hasAccessibility)
        return QStringLiteral("Waiting for Accessibility permission...");
    if (!m_hasFnKey)
        return QStringLiteral("Configure the Fn key to continue...");
    return QStringLiteral("Grant microphone access to continue...");
}

void OnboardingSteps::checkPermissions()
{
    m_status.refresh(); // retries the Fn key listener while it is not running
    const bool tapRuns = m_status.hasFnHotkey();
    update(tapRuns, tapRuns && m_with.keyEventTap.reportsFnKey(), m_status.hasMicrophone());
    if (m_hasAccessibility && m_hasFnKey && !m_hasMicrophone && !m_micRequested)
        requestMicrophone();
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
    update(m_hasAccessibility, m_hasFnKey, granted);
}

void OnboardingSteps::update(bool hasAccessibility, bool hasFnKey, bool hasMicrophone)
{
    if (hasAccessibility == m_hasAccessibility && hasFnKey == m_hasFnKey && hasMicrophone == m_hasMicrophone)
        return;
    m_hasAccessibility = hasAccessibility;
    m_hasFnKey = hasFnKey;
    m_hasMicrophone = hasMicrophone;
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
    return {QStringLiteral("Many PC keyboards never send the Fn key to the computer: it works inside the keyboard, "
                           "where Vumo cannot see it. Ctrl+Shift+A always works: press it to start dictating and "
                           "again to stop.\n\nTo use another key as Fn (now ")
                + settings.fnKey() + QStringLiteral("), set \"vumoFnKey\" to that key's Linux name in ")
                + settings.store().filePath()
                + QStringLiteral(", for example:\n\n{\"vumoFnKey\": {\"string\": \"KEY_PAUSE\"}}\n\n"
                                 "Then quit Vumo and start it again."),
            {}};
}
