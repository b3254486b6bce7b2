#include "platform/xdg/XdgSystemSettings.h"

#include "platform/evdev/EvdevPermissions.h"
#include "tests/support/FakePermissions.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Command = XdgSystemSettings::Command;

std::function<QString(const QString&)> installedPrograms(const QSet<QString>& names)
{
    return [names](const QString& name) { return names.contains(name) ? "/usr/bin/" + name : QString(); };
}

} // namespace

TEST(XdgSystemSettings, soundSettingsArePavucontrolElseTheDesktopsOwnInstalledPanel)
{
    struct Case
    {
        const char* name;
        QString desktop;
        QSet<QString> installed;
        std::optional<Command> expected;
    };
    const QList<Case> cases{
        {"pavucontrolFirst", "GNOME", {"pavucontrol", "gnome-control-center"}, Command{"/usr/bin/pavucontrol", {}}},
        {"pavucontrolWithoutDesktop", "", {"pavucontrol"}, Command{"/usr/bin/pavucontrol", {}}},
        {"gnome", "ubuntu:GNOME", {"gnome-control-center"}, Command{"/usr/bin/gnome-control-center", {"sound"}}},
        {"caseIgnored", "gnome", {"gnome-control-center"}, Command{"/usr/bin/gnome-control-center", {"sound"}}},
        {"plasma6", "KDE", {"systemsettings"}, Command{"/usr/bin/systemsettings", {"kcm_pulseaudio"}}},
        {"plasma5", "KDE", {"systemsettings5"}, Command{"/usr/bin/systemsettings5", {"kcm_pulseaudio"}}},
        {"cinnamon", "X-Cinnamon", {"cinnamon-settings"}, Command{"/usr/bin/cinnamon-settings", {"sound"}}},
        {"mate", "MATE", {"mate-volume-control"}, Command{"/usr/bin/mate-volume-control", {}}},
        {"laterNameMatches",
         "Budgie:GNOME",
         {"gnome-control-center"},
         Command{"/usr/bin/gnome-control-center", {"sound"}}},
        {"panelNotInstalled", "GNOME", {}, std::nullopt},
        {"otherDesktopsPanelIsNotGuessed", "Hyprland", {"gnome-control-center"}, std::nullopt},
        {"nothingKnown", "", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XdgSystemSettings::soundSettingsCommand(c.desktop, installedPrograms(c.installed)), c.expected);
    }
}

TEST(XdgSystemSettings, microphoneSettingsStartThePanelOrGiveGuidance)
{
    FakePermissions permissions;
    QList<Command> started;
    bool startWorks = true;
    XdgSystemSettings::Options options;
    options.currentDesktop = "GNOME";
    options.findProgram = installedPrograms({"gnome-control-center"});
    options.startDetached = [&](const QString& path, const QStringList& arguments) {
        started.append({path, arguments});
        return startWorks;
    };
    XdgSystemSettings settings(permissions, options);

    EXPECT_EQ(settings.openMicrophoneSettings(), std::nullopt);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.at(0), (Command{"/usr/bin/gnome-control-center", {"sound"}}));

    startWorks = false;
    const auto guidance = settings.openMicrophoneSettings();
    ASSERT_TRUE(guidance);
    EXPECT_EQ(guidance->text, XdgSystemSettings::microphoneGuidance());
    EXPECT_TRUE(guidance->command.isEmpty());

    options.currentDesktop = "Hyprland";
    started.clear();
    XdgSystemSettings unknown(permissions, options);
    EXPECT_TRUE(unknown.openMicrophoneSettings());
    EXPECT_TRUE(started.isEmpty());
}

TEST(XdgSystemSettings, thePanelStartsWithoutAShell)
{
    // A folder whose name a shell would split and run; the program must start with its argument whole.
    TempDir dir;
    const QString bin = dir.filePath("bin a;touch pwned;");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString script = bin + "/gnome-control-center";
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    FakePermissions permissions;
    XdgSystemSettings::Options options;
    options.currentDesktop = "GNOME";
    options.findProgram = [&](const QString& name) { return name == "gnome-control-center" ? script : QString(); };
    XdgSystemSettings settings(permissions, options);
    EXPECT_EQ(settings.openMicrophoneSettings(), std::nullopt);
    QFile arguments(bin + "/arguments");
    ASSERT_TRUE(QTest::qWaitFor([&] { return arguments.exists() && arguments.size() > 0; }, 5000));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(arguments.readAll(), QByteArray("sound\n"));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned")));
}

TEST(XdgSystemSettings, accessibilityGuidanceIsHowToJoinTheInputGroup)
{
    const EvdevPermissions permissions;
    XdgSystemSettings settings(permissions);
    const auto guidance = settings.openAccessibilitySettings();
    ASSERT_TRUE(guidance);
    EXPECT_EQ(guidance->text, permissions.howToGrant());
    EXPECT_EQ(guidance->command, "sudo usermod -aG input $USER");
    EXPECT_TRUE(guidance->text.contains(guidance->command));
    EXPECT_TRUE(guidance->text.contains("next login"));
}
