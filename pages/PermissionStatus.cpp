#include "pages/PermissionStatus.h"

#include "engine/HotkeyListener.h"
#include "engine/Settings.h"
#include "platform/KeyEventTap.h"
#include "platform/Permissions.h"

PermissionStatus::PermissionStatus(Collaborators with)
    : m_with(with)
{
    read();
}

void PermissionStatus::refresh()
{
    startFnHotkeyIfNeeded(m_with.hotkeyListener);
    read();
}

// The tap prefers the keyboards whenever they open, so a running tap reads them exactly when they are
// readable.
void PermissionStatus::read()
{
    using Tap = KeyboardAccess::Tap;
    m_access.inputDevicesReadable = m_with.inputDevices.isTrusted();
    if (!m_with.hotkeyListener.isUsingFnHotkey())
        m_access.tap = Tap::none;
    else
        m_access.tap = m_access.inputDevicesReadable ? Tap::inputDevices : Tap::x11;
    m_access.triggerKeyReported = m_access.tap != Tap::none && m_with.keyEventTap.reportsFnKey();
    m_access.triggerKey = m_with.settings.fnKey();
    m_access.ctrlShiftAChosen = m_with.settings.useCtrlShiftA();
    m_keys = keySetup(m_access);
    m_microphone = m_with.microphone.status();
}

bool PermissionStatus::startFnHotkeyIfNeeded(HotkeyListener& listener)
{
    if (!listener.isUsingFnHotkey())
        listener.startFnKeyListening();
    return listener.isUsingFnHotkey();
}
