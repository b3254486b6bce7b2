#include "app/shell/PermissionStatus.h"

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
    if (m_with.hotkeyListener.isUsingFnHotkey()) {
        m_hasFnHotkey = true;
        return;
    }
    m_with.hotkeyListener.startFnKeyListening();
    m_hasFnHotkey = m_with.hotkeyListener.isUsingFnHotkey();
}
