#pragma once

#include "pages/LanguageChoices.h"
#include "pages/PermissionStatus.h"

#include <QHash>
#include <QTimer>
#include <QWidget>

#include <optional>

class Card;
class Chip;
class QLabel;
class QVBoxLayout;
class Settings;
class SystemSettings;

// The Settings page: the primary and the additional dictation languages, the three things dictation
// needs with a way to fix each, and the version and the device id. Each time it comes on screen it
// reads everything afresh, and while it is shown it checks the permissions again every 2 s (retrying
// the Fn key listener); nothing runs while it is hidden. Main thread.
class SettingsView : public QWidget
{
    Q_OBJECT

public:
    struct Collaborators
    {
        Settings& settings;
        PermissionStatus::Collaborators status; // the rows, as onboarding reads them
        SystemSettings& systemSettings;
    };

    static constexpr int refreshIntervalMs = 2000;

    explicit SettingsView(Collaborators with, QWidget* parent = nullptr);

    const PermissionStatus& permissionStatus() const { return *m_permissions; }
    bool isRefreshing() const { return m_refreshTimer.isActive(); }

    // The page's actions (its chips and buttons call them).
    void selectPrimaryLanguage(const QString& code);
    void toggleLanguage(const QString& code);
    void refreshPermissions();
    void openMicrophoneSettings();
    void openAccessibilitySettings();
    void openKeyGuidance();

    // The version shown: the application's version, "1.0.0" when it has none.
    static QString versionText();
    // The device id shown: "vumoDeviceId", an em dash when there is none.
    static QString deviceIdText(const Settings& settings);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct PermissionRow
    {
        QLabel* icon;
        QLabel* title;
        QLabel* subtitle;
        Chip* button;
    };

    void reload();
    void contentStack(QVBoxLayout* stack);
    QWidget* languageCard();
    QWidget* permissionsCard();
    QWidget* aboutCard();
    Card* settingsCard();
    QWidget* sectionHeader(const QString& symbol, const QString& title);
    Chip* primaryLanguageChip(const LanguageChoices::Language& language);
    Chip* additionalLanguageChip(const LanguageChoices::Language& language);
    Chip* languageChip(const LanguageChoices::Language& language, const QString& namePrefix,
                       void (SettingsView::*action)(const QString&), QHash<QString, Chip*>& chips);
    PermissionRow permissionRow(QVBoxLayout* into, const QString& name, const QString& title,
                                std::function<void()> action);
    QWidget* versionRow();
    QWidget* deviceIdRow();
    void showAll();
    void showLanguages();
    void showPermissions();

    Collaborators m_with;
    std::optional<LanguageChoices> m_languages;
    std::optional<PermissionStatus> m_permissions;
    QTimer m_refreshTimer;
    QHash<QString, Chip*> m_primaryChips;
    QHash<QString, Chip*> m_additionalChips;
    PermissionRow m_microphoneRow{};
    PermissionRow m_keyboardAccessRow{};
    PermissionRow m_fnKeyRow{};
    QLabel* m_fnKeyTitle = nullptr;
    QLabel* m_deviceId = nullptr;
};
