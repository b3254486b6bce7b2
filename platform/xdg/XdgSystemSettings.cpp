#include "platform/xdg/XdgSystemSettings.h"

#include "platform/Permissions.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

struct DesktopPanel
{
    const char* desktop; // as $XDG_CURRENT_DESKTOP names it, compared without case
    XdgSystemSettings::Command command;
};

// Each desktop's own sound panel, in the order tried; the program must be installed.
const QList<DesktopPanel>& desktopPanels()
{
    static const QList<DesktopPanel> panels{
        {"GNOME", {"gnome-control-center", {"sound"}}},
        {"Unity", {"unity-control-center", {"sound"}}},
        {"Budgie", {"budgie-control-center", {"sound"}}},
        {"Budgie", {"gnome-control-center", {"sound"}}},
        {"KDE", {"systemsettings", {"kcm_pulseaudio"}}},
        {"KDE", {"systemsettings5", {"kcm_pulseaudio"}}},
        {"X-Cinnamon", {"cinnamon-settings", {"sound"}}},
        {"Cinnamon", {"cinnamon-settings", {"sound"}}},
        {"MATE", {"mate-volume-control", {}}},
        {"LXQt", {"pavucontrol-qt", {}}},
    };
    return panels;
}

} // namespace

XdgSystemSettings::XdgSystemSettings(const Permissions& inputDevices)
    : XdgSystemSettings(inputDevices, Options())
{ }

XdgSystemSettings::XdgSystemSettings(const Permissions& inputDevices, Options options)
    : m_inputDevices(inputDevices)
    , m_options(std::move(options))
{
    if (!m_options.findProgram)
        m_options.findProgram = [](const QString& name) { return QStandardPaths::findExecutable(name); };
    if (!m_options.startDetached) {
        m_options.startDetached = [](const QString& path, const QStringList& arguments) {
            return QProcess::startDetached(path, arguments);
        };
    }
}

std::optional<XdgSystemSettings::Command>
XdgSystemSettings::soundSettingsCommand(const QString& currentDesktop,
                                        const std::function<QString(const QString&)>& findProgram)
{
    auto installed = [&](Command command) -> std::optional<Command> {
        const QString path = findProgram(command.program);
        if (path.isEmpty())
            return std::nullopt;
        command.program = path;
        return command;
    };
    if (auto pavucontrol = installed({QStringLiteral("pavucontrol"), {}}))
        return pavucontrol;
    const QStringList desktops = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& desktop : desktops) {
        for (const DesktopPanel& panel : desktopPanels()) {
            if (desktop.compare(QLatin1String(panel.desktop), Qt::CaseInsensitive) != 0)
                continue;
            if (auto command = installed(panel.command))
                return command;
        }
    }
    return std::nullopt;
}

QString XdgSystemSettings::microphoneGuidance()
{
    return QStringLiteral("Vumo could not open the sound settings of this desktop. Check that a microphone is "
                          "connected and not muted, and that it is chosen as the input device in your sound "
                          "settings (for example in pavucontrol).");
}

std::optional<SystemSettings::Guidance> XdgSystemSettings::openMicrophoneSettings()
{
    const std::optional<Command> command = soundSettingsCommand(m_options.currentDesktop, m_options.findProgram);
    if (command && m_options.startDetached(command->program, command->arguments))
        return std::nullopt;
    return Guidance{microphoneGuidance(), {}};
}

std::optional<SystemSettings::Guidance> XdgSystemSettings::openAccessibilitySettings()
{
    return Guidance{m_inputDevices.howToGrant(), m_inputDevices.grantCommand()};
}
