#pragma once

#include "platform/Defaults.h"

#include <memory>

class AudioInput;
class BrowserWebAuthSession;
class Clock;
class Compositor;
class GlobalHotkey;
class LinuxKeyEventTap;
class KeystrokeSender;
class MicrophoneAccess;
class MouseMonitor;
class Pasteboard;
class Permissions;
class QNetworkAccessManager;
class SystemSettings;
class SystemSound;
class Workspace;

// The real backends of this desktop, chosen once: the one place that knows which Linux facility
// stands in for each platform interface. Built by the first call of shared(), which needs the
// QApplication to exist (the clipboard); never destroyed. Main thread. The key tap is chosen by
// chooseKeyTap(), once the settings name the key that acts as Fn.
struct LinuxPlatform
{
    static LinuxPlatform& shared();
    // Whether the X display of $DISPLAY can be opened; before the QApplication exists.
    static bool displayReachable();

    Defaults standardDefaults;
    Defaults keyboardDefaults; // the "com.apple.HIToolbox" domain, a file of our own

    // Whether this process may read the keyboards (the input group): what "Accessibility" means here.
    std::unique_ptr<Permissions> inputDevices;
    // What the hotkey listener checks before it starts the key tap; the tap below needs exactly this.
    std::unique_ptr<Permissions> keyTapPermissions;
    std::unique_ptr<LinuxKeyEventTap> keyEventTap;
    std::unique_ptr<GlobalHotkey> hotkey;
    std::unique_ptr<Clock> clock;
    // Where the Settings page sends the user: the sound settings, how to join the input group.
    std::unique_ptr<SystemSettings> systemSettings;

    std::unique_ptr<AudioInput> audioInput;
    std::unique_ptr<MicrophoneAccess> microphone;
    std::unique_ptr<SystemSound> sounds;

    std::unique_ptr<Pasteboard> pasteboard;
    std::unique_ptr<Pasteboard> primarySelection; // what xterm-like terminals paste on Shift+Insert
    std::unique_ptr<KeystrokeSender> keystrokes;
    std::unique_ptr<Workspace> workspace;
    // The floating panel's desktop: clicks in other applications, and whether windows can be translucent.
    std::unique_ptr<MouseMonitor> mouseMonitor;
    std::unique_ptr<Compositor> compositor;

    // Made at the first call, on the main thread: a network access manager brings much of QtNetwork in,
    // and the program at rest sends nothing.
    QNetworkAccessManager& network();
    // The sign-in page in the user's browser; the instance channel hands it the callback URLs.
    std::unique_ptr<BrowserWebAuthSession> webAuthSession;

    // The tap that reads the key named `fnKeyName` ("vumoFnKey"): the keyboards themselves when an input
    // device opens, else the X server's raw key events.
    void chooseKeyTap(const QString& fnKeyName);

private:
    LinuxPlatform();

    std::unique_ptr<QNetworkAccessManager> m_network;
};
