#include "platform/KeyboardAccess.h"

KeySetup keySetup(const KeyboardAccess& access)
{
    const bool readable = access.tap != KeyboardAccess::Tap::none;
    const bool works = readable && access.triggerKeyReported;
    KeySetup setup;
    setup.keyboardAccessDone = readable || access.ctrlShiftAChosen;
    setup.triggerKeyDone = works || access.ctrlShiftAChosen;
    setup.triggerKeyWorks = works;
    setup.triggerKeyLabel = keyLabel(access.triggerKey);
    setup.dictationKey = works ? setup.triggerKeyLabel : QString::fromLatin1(fallbackHotkeyLabel);
    return setup;
}

QString keyLabel(const QString& evdevName)
{
    QString name = evdevName.startsWith(QLatin1String("KEY_")) ? evdevName.mid(4) : evdevName;
    if (name.isEmpty() || name == QLatin1String("FN"))
        return QStringLiteral("Fn");
    name = name.toLower().replace(QLatin1Char('_'), QLatin1Char(' '));
    name[0] = name[0].toUpper();
    return name;
}

namespace KeyboardAccessTexts {

QString joinInputGroup()
{
    return QStringLiteral("Join the \"input\" group, then log out and back in. Or use Ctrl+Shift+A: it needs no "
                          "group.");
}

QString joinInputGroupBriefly()
{
    return QStringLiteral("Join the input group, then log in again");
}

QString howKeysAreRead(const KeyboardAccess& access)
{
    const QString key = keyLabel(access.triggerKey);
    switch (access.tap) {
    case KeyboardAccess::Tap::inputDevices:
        return QStringLiteral("Reads your keyboards through the input group");
    case KeyboardAccess::Tap::x11:
        return QStringLiteral("Reads the %1 key through the X server").arg(key);
    case KeyboardAccess::Tap::none:
        break;
    }
    if (access.ctrlShiftAChosen)
        return QStringLiteral("Not needed: Ctrl+Shift+A starts dictation");
    return QStringLiteral("Join the input group for the %1 key, or use Ctrl+Shift+A").arg(key);
}

SystemSettings::Guidance otherKeyGuidance(const QString& triggerKey, const QString& settingsFile)
{
    return {QStringLiteral("Many PC keyboards never send the Fn key to the computer: it works inside the keyboard, "
                           "where Vumo cannot see it. Ctrl+Shift+A always works: press it to start dictating and "
                           "again to stop.\n\nTo use another key as Fn (now ")
                + triggerKey + QStringLiteral("), set \"vumoFnKey\" to that key's Linux name in ") + settingsFile
                + QStringLiteral(", for example:\n\n{\"vumoFnKey\": {\"string\": \"KEY_PAUSE\"}}\n\n"
                                 "Then quit Vumo and start it again."),
            {}};
}

} // namespace KeyboardAccessTexts
