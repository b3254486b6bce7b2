#include "pages/SettingsView.h"

#include "pages/PromptAccessibility.h"
#include "platform/evdev/EvdevPermissions.h"
#include "tests/support/FakeSystemSettings.h"
#include "tests/support/GuidanceDialogs.h"
#include "tests/support/PermissionFakes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSettings.h"
#include "ui/Chip.h"
#include "ui/Palette.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SettingsViewTest : public testing::Test, protected PermissionFakes
{
protected:
    void TearDown() override { deleteGuidanceDialogs(); }

    SettingsView& view()
    {
        if (!m_view) {
            m_view
                = std::make_unique<SettingsView>(SettingsView::Collaborators{store.settings, status(), systemSettings});
            m_view->resize(700, 880);
        }
        return *m_view;
    }
    void show()
    {
        view().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view()));
    }
    Chip* chip(const QString& name) { return view().findChild<Chip*>(name); }
    void click(const QString& name)
    {
        Chip* button = chip(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(button->isVisible()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    bool enabledLook(const QString& code)
    {
        return chip("additionalChip_" + code)->look().fill == Palette::accentLight();
    }
    bool primaryLook(const QString& code) { return chip("primaryChip_" + code)->look().fill == Palette::accentLight(); }
    QString label(const QString& name) { return view().findChild<QLabel*>(name)->text(); }

    FakeSystemSettings systemSettings;

private:
    std::unique_ptr<SettingsView> m_view;
};

} // namespace

TEST_F(SettingsViewTest, chipsShowAndStoreTheLanguageChoices)
{
    show();
    EXPECT_TRUE(primaryLook("no"));
    EXPECT_FALSE(primaryLook("en"));
    for (const auto& language : LanguageChoices::languages())
        EXPECT_TRUE(enabledLook(language.code));

    click("additionalChip_en");
    EXPECT_FALSE(enabledLook("en"));
    EXPECT_EQ(store.settings.selectedLanguages(), "da,fi,no,sv");
    click("additionalChip_no");
    EXPECT_TRUE(enabledLook("no")) << "the primary stays on";

    click("primaryChip_en");
    EXPECT_TRUE(primaryLook("en"));
    EXPECT_FALSE(primaryLook("no"));
    EXPECT_TRUE(enabledLook("en"));
    EXPECT_EQ(store.settings.primaryLanguage(), "en");
    EXPECT_EQ(store.settings.selectedLanguages(), "da,en,fi,no,sv");
}

TEST_F(SettingsViewTest, permissionsAreCheckedEveryTwoSecondsOnlyWhileThePageIsShown)
{
    permissions.trusted = false;
    microphone.current = MicrophoneAccess::Status::denied;
    EXPECT_FALSE(view().isRefreshing());
    show();
    EXPECT_TRUE(view().isRefreshing());
    EXPECT_TRUE(chip("openSettings_Microphone")->isVisible());
    EXPECT_TRUE(chip("openSettings_KeyboardAccess")->isVisible());
    EXPECT_TRUE(chip("openSettings_FnKey")->isVisible());

    permissions.trusted = true;
    microphone.current = MicrophoneAccess::Status::authorized;
    ASSERT_TRUE(QTest::qWaitFor([&] { return view().permissionStatus().keys().triggerKeyWorks; },
                                SettingsView::refreshIntervalMs + 1500));
    EXPECT_TRUE(listener.isUsingFnHotkey()) << "the refresh started the Fn key listener";
    EXPECT_FALSE(chip("openSettings_Microphone")->isVisible());
    EXPECT_FALSE(chip("openSettings_KeyboardAccess")->isVisible());
    EXPECT_FALSE(chip("openSettings_FnKey")->isVisible());

    view().hide();
    EXPECT_FALSE(view().isRefreshing());
    listener.stop();
    permissions.trusted = false;
    QTest::qWait(SettingsView::refreshIntervalMs + 300);
    EXPECT_TRUE(view().permissionStatus().keys().keyboardAccessDone) << "nothing checks while hidden";
    EXPECT_FALSE(listener.isUsingFnHotkey()) << "nothing retries while hidden";
}

TEST_F(SettingsViewTest, comingOnScreenAgainReadsEverythingAfresh)
{
    show();
    view().hide();
    store.settings.setPrimaryLanguage("sv");
    store.settings.setSelectedLanguages("sv,fi");
    store.settings.setDeviceId("ABC-123");
    microphone.current = MicrophoneAccess::Status::denied;
    show();
    EXPECT_TRUE(primaryLook("sv"));
    EXPECT_FALSE(enabledLook("no"));
    EXPECT_TRUE(enabledLook("fi"));
    EXPECT_EQ(label("deviceId"), "ABC-123");
    EXPECT_TRUE(chip("openSettings_Microphone")->isVisible());
}

TEST_F(SettingsViewTest, aboutShowsTheVersionAndTheDeviceIdOrADash)
{
    show();
    EXPECT_EQ(label("version"), SettingsView::versionText());
    EXPECT_EQ(label("deviceId"), "—");

    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(SettingsView::versionText(), "1.0.0");
    QCoreApplication::setApplicationVersion("2.4.1");
    EXPECT_EQ(SettingsView::versionText(), "2.4.1");
    QCoreApplication::setApplicationVersion(saved);

    view().hide();
    const QString longId = "0123456789ABCDEF-0123456789ABCDEF-0123456789ABCDEF-0123456789ABCDEF";
    store.settings.setDeviceId(longId);
    show();
    const QString shown = label("deviceId");
    EXPECT_TRUE(shown.startsWith("0123") && shown.endsWith("CDEF") && shown.contains(QChar(0x2026)))
        << shown.toStdString();
    EXPECT_LE(view().findChild<QLabel*>("deviceId")->width(), 200);
}

TEST_F(SettingsViewTest, openSettingsStartsTheSoundSettingsOrExplainsWhatToCheck)
{
    microphone.current = MicrophoneAccess::Status::denied;
    show();
    click("openSettings_Microphone");
    EXPECT_EQ(systemSettings.microphoneCalls, 1);
    EXPECT_TRUE(shownGuidanceDialogs().isEmpty());

    systemSettings.soundSettingsOpen = false;
    click("openSettings_Microphone");
    ASSERT_EQ(shownGuidanceDialogs().size(), 1);
    EXPECT_EQ(shownGuidanceDialogs().at(0)->copyButton(), nullptr) << "nothing to copy";
}

TEST_F(SettingsViewTest, accessibilityGuidanceCopiesTheCommand)
{
    permissions.trusted = false;
    show();
    click("openSettings_KeyboardAccess");
    EXPECT_EQ(systemSettings.accessibilityCalls, 1);
    ASSERT_EQ(shownGuidanceDialogs().size(), 1);
    GuidanceDialog* dialog = shownGuidanceDialogs().at(0);
    EXPECT_TRUE(dialog->findChild<QLabel*>()->text().contains("Join the group."));
    ASSERT_NE(dialog->copyButton(), nullptr);
    QApplication::clipboard()->clear();
    QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "sudo usermod -aG input $USER");
}

TEST_F(SettingsViewTest, theFnKeyRowExplainsKeyboardAccessWhileItIsMissingThenAnotherKey)
{
    permissions.trusted = false;
    show();
    click("openSettings_FnKey");
    ASSERT_EQ(shownGuidanceDialogs().size(), 1);
    EXPECT_TRUE(shownGuidanceDialogs().at(0)->findChild<QLabel*>()->text().contains("Join the group."));
    delete shownGuidanceDialogs().at(0);

    permissions.trusted = true;
    promptAccessibility(permissions, &view());
    EXPECT_TRUE(shownGuidanceDialogs().isEmpty());

    view().hide();
    startKeyTap(false);
    show();
    click("openSettings_FnKey");
    ASSERT_EQ(shownGuidanceDialogs().size(), 1);
    EXPECT_TRUE(shownGuidanceDialogs().at(0)->findChild<QLabel*>()->text().contains("Ctrl+Shift+A always works"));
}

TEST_F(SettingsViewTest, screenshots)
{
    store.settings.setDeviceId("3F2A9C1E-7B4D-4E8F-A1C2-9D8E7F6A5B4C");
    store.settings.setSelectedLanguages("no,sv,en");
    microphone.current = MicrophoneAccess::Status::authorized;
    permissions.trusted = false;
    show();
    EXPECT_FALSE(saveScreenshot(view(), "settings-page").isEmpty());

    view().hide();
    permissions.trusted = true;
    listener.startFnKeyListening();
    show();
    EXPECT_FALSE(saveScreenshot(view(), "settings-page-granted").isEmpty());

    const EvdevPermissions inputDevices;
    GuidanceDialog dialog({inputDevices.howToGrant(), inputDevices.grantCommand()});
    EXPECT_FALSE(saveScreenshot(dialog, "settings-accessibility-guidance").isEmpty());
}
