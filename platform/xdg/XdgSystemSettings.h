#pragma once

#include "platform/SystemSettings.h"

#include <QStringList>

#include <functional>

class Permissions;

// The desktop's sound settings: pavucontrol when installed (it shows every input and whether it is
// muted), else the panel of the desktop named in $XDG_CURRENT_DESKTOP. Programs are started detached
// with an argument list, never through a shell. Input-device access is granted by group membership,
// so its guidance is the permission's own text and command.
class XdgSystemSettings final : public SystemSettings
{
public:
    struct Command
    {
        QString program;
        QStringList arguments;
        friend bool operator==(const Command&, const Command&) = default;
    };

    struct Options
    {
        QString currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP"); // e.g. "ubuntu:GNOME"
        // The full path of an installed program, empty when there is none (default: looked up on $PATH).
        std::function<QString(const QString& name)> findProgram;
        // Starts `command` without waiting for it; false when it could not start (default: QProcess).
        std::function<bool(const QString& path, const QStringList& arguments)> startDetached;
    };

    explicit XdgSystemSettings(const Permissions& inputDevices);
    XdgSystemSettings(const Permissions& inputDevices, Options options);

    std::optional<Guidance> openMicrophoneSettings() override;
    std::optional<Guidance> openAccessibilitySettings() override;

    // The sound settings to start for `currentDesktop` (colon-separated names, any case), among the
    // programs `findProgram` finds; nullopt when none fits.
    static std::optional<Command> soundSettingsCommand(const QString& currentDesktop,
                                                       const std::function<QString(const QString&)>& findProgram);
    static QString microphoneGuidance();

private:
    const Permissions& m_inputDevices;
    Options m_options;
};
