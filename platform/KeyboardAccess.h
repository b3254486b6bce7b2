#pragma once

#include "platform/SystemSettings.h"

#include <QString>

// What this desktop gives the user to start dictation: which key tap runs, whether a keyboard it
// reads reports the trigger key (Fn, or the key "vumoFnKey" names), and whether the user settled for
// Ctrl+Shift+A, which always works (it is grabbed from the X server and needs no input group).
struct KeyboardAccess
{
    enum class Tap { none, inputDevices, x11 };

    Tap tap = Tap::none;
    bool inputDevicesReadable = false; // the "input" group, or an ACL on the device files
    bool triggerKeyReported = false; // by a keyboard the running tap reads
    QString triggerKey = QStringLiteral("KEY_FN"); // its evdev name
    bool ctrlShiftAChosen = false;
};

// What every surface shows of it. The two key steps are done when the trigger key can be read and is
// reported, or when the user chose Ctrl+Shift+A.
struct KeySetup
{
    bool keyboardAccessDone = false; // the trigger key can be read, or Ctrl+Shift+A was chosen
    bool triggerKeyDone = false; // it is reported, or Ctrl+Shift+A was chosen
    bool triggerKeyWorks = false; // a running tap reads it from a keyboard that reports it
    QString triggerKeyLabel; // "Fn", or the chosen key as a person reads it ("Pause")
    QString dictationKey; // the trigger key's label when it works, else "Ctrl+Shift+A"

    bool complete() const { return keyboardAccessDone && triggerKeyDone; }
    bool operator==(const KeySetup&) const = default;
};

KeySetup keySetup(const KeyboardAccess& access);

// The key that starts dictation whatever the desktop gives.
inline constexpr const char* fallbackHotkeyLabel = "Ctrl+Shift+A";

// How a person reads an evdev key name: "KEY_FN" is "Fn", "KEY_PAUSE" "Pause", "KEY_RIGHTCTRL" "Rightctrl".
QString keyLabel(const QString& evdevName);

// What Linux needs for the trigger key, said where the user can act on it.
namespace KeyboardAccessTexts {

// Under the keyboard access step while it is open.
QString joinInputGroup();
// The same in a line (the popover's setup card).
QString joinInputGroupBriefly();
// How the keys are read, or what to do while they cannot be (the Settings row).
QString howKeysAreRead(const KeyboardAccess& access);
// Keyboards that never send Fn, Ctrl+Shift+A, and how to name another key in `settingsFile`.
SystemSettings::Guidance otherKeyGuidance(const QString& triggerKey, const QString& settingsFile);

} // namespace KeyboardAccessTexts
