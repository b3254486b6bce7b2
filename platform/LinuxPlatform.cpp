#include "platform/LinuxPlatform.h"

#include "platform/evdev/EvdevKeyEventTap.h"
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
#include "platform/x11/X11KeyEventTap.h"
#include "platform/x11/X11MouseMonitor.h"
#include "platform/x11/X11Workspace.h"
#include "platform/x11/XTestKeystrokeSender.h"
#include "platform/xdg/XdgSystemSettings.h"

#include <QNetworkAccessManager>

#include <X11/Xlib.h>

namespace {

// Every X client may read XInput2 raw key events, so the X11 tap needs no permission of its own.
class X11KeyTapPermissions final : public Permissions
{
public:
    explicit X11KeyTapPermissions(const Permissions& inputDevices)
        : m_inputDevices(inputDevices)
    { }
    bool isTrusted() const override { return true; }
    QString howToGrant() const override { return m_inputDevices.howToGrant(); }
    QString grantCommand() const override { return m_inputDevices.grantCommand(); }

private:
    const Permissions& m_inputDevices;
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
    , network(std::make_unique<QNetworkAccessManager>())
    , webAuthSession(std::make_unique<BrowserWebAuthSession>())
{ }

// The keyboards themselves when an input device opens (the only way to see KEY_FN), else the X
// server's raw key events, where only a key X11 knows can act as Fn ("vumoFnKey").
void LinuxPlatform::chooseKeyTap(const QString& fnKeyName)
{
    EvdevKeyEventTap::Options options;
    options.fnKeyCode = evdevKeyCode(fnKeyName);
    if (inputDevices->isTrusted()) {
        keyEventTap = std::make_unique<EvdevKeyEventTap>(options);
        keyTapPermissions = std::make_unique<EvdevPermissions>();
        return;
    }
    keyEventTap = std::make_unique<X11KeyEventTap>(QString(), options.fnKeyCode);
    keyTapPermissions = std::make_unique<X11KeyTapPermissions>(*inputDevices);
}
