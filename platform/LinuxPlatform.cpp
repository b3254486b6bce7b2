#include "platform/LinuxPlatform.h"

#include "platform/LinuxKeyEventTap.h"
#include "platform/evdev/EvdevKeyNames.h"
#include "platform/evdev/EvdevPermissions.h"
#include "platform/pulse/PulseAudioInput.h"
#include "platform/pulse/PulseMicrophoneAccess.h"
#include "platform/pulse/PulseSystemSound.h"
#include "platform/qt/BrowserWebAuthSession.h"
#include "platform/qt/QtClock.h"
#include "platform/x11/QtPasteboard.h"
#include "platform/x11/X11Compositor.h"
#include "platform/x11/X11GlobalHotkey.h"
#include "platform/x11/X11MouseMonitor.h"
#include "platform/x11/X11Workspace.h"
#include "platform/x11/XTestKeystrokeSender.h"
#include "platform/xdg/XdgSystemSettings.h"

#include <QNetworkAccessManager>

#include <X11/Xlib.h>

namespace {

// The hotkey listener's check before it starts the tap: some tap can read the key that acts as Fn.
class KeyTapPermissions final : public Permissions
{
public:
    explicit KeyTapPermissions(const LinuxKeyEventTap& tap)
        : m_tap(tap)
    { }
    bool isTrusted() const override { return m_tap.canReadKey(); }
    QString howToGrant() const override { return m_tap.inputDevices().howToGrant(); }
    QString grantCommand() const override { return m_tap.inputDevices().grantCommand(); }

private:
    const LinuxKeyEventTap& m_tap;
};

} // namespace

LinuxPlatform& LinuxPlatform::shared()
{
    static auto* platform = new LinuxPlatform();
    return *platform;
}

bool LinuxPlatform::displayReachable()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

LinuxPlatform::LinuxPlatform()
    : standardDefaults(Defaults::standardDomain, Defaults::configDirectory())
    , keyboardDefaults(Defaults::hiToolboxDomain, Defaults::configDirectory())
    , inputDevices(std::make_unique<EvdevPermissions>())
    , hotkey(std::make_unique<X11GlobalHotkey>(QString()))
    , clock(std::make_unique<QtClock>())
    , systemSettings(std::make_unique<XdgSystemSettings>(*inputDevices))
    , audioInput(std::make_unique<PulseAudioInput>())
    , microphone(std::make_unique<PulseMicrophoneAccess>())
    , sounds(std::make_unique<PulseSystemSound>())
    , pasteboard(std::make_unique<QtPasteboard>())
    , primarySelection(std::make_unique<QtPasteboard>(QClipboard::Selection))
    , keystrokes(std::make_unique<XTestKeystrokeSender>())
    , workspace(std::make_unique<X11Workspace>())
    , mouseMonitor(std::make_unique<X11MouseMonitor>())
    , compositor(std::make_unique<X11Compositor>())
    , webAuthSession(std::make_unique<BrowserWebAuthSession>())
{ }

QNetworkAccessManager& LinuxPlatform::network()
{
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    return *m_network;
}

void LinuxPlatform::chooseKeyTap(const QString& fnKeyName)
{
    LinuxKeyEventTap::Options options;
    options.evdev.fnKeyCode = evdevKeyCode(fnKeyName);
    keyEventTap = std::make_unique<LinuxKeyEventTap>(options);
    keyTapPermissions = std::make_unique<KeyTapPermissions>(*keyEventTap);
}
