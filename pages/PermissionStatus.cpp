#include "pages/PermissionStatus.h"

#include "engine/HotkeyListener.h"
#include "platform/MicrophoneAccess.h"
#include "platform/Permissions.h"

PermissionStatus::PermissionStatus(Collaborators with)
    : m_with(with)
    , m_hasAccessibility(with.permissions.isTrusted())
    , m_hasMicrophone(with.microphone.status() == MicrophoneAccess::Status::authorized)
    , m_hasFnHotkey(with.hotkeyListener.isUsingFnHotkey())
{ }

void PermissionStatus::refresh()
{
    m_hasAccessibility = m_with.permissions.isTrusted();
    m_hasMicrophone = m_with.microphone.status() == MicrophoneAccess::Status::authorized;
    m_hasFnHotkey = startFnHotkeyIfNeeded(m_with.hotkeyListener);
}

bool PermissionStatus::startFnHotkeyIfNeeded(HotkeyListener& listener)
{
    if (!listener.isUsingFnHotkey())
        listener.startFnKeyListening();
    return listener.isUsingFnHotkey();
}
