#pragma once

#include "engine/CustomMode.h"

#include <QList>
#include <QString>

#include <functional>

class Settings;

// The Mode page's state and actions, free of widgets: the selected mode id, the Smart Formatting
// switch and the custom modes, each action writing its setting at once. Main thread.
class StyleViewModel
{
public:
    static constexpr const char* fallbackModeId = "accurate";
    static constexpr const char* retiredModeId = "fast";
    static constexpr int promptPreviewLength = 60; // user-perceived characters

    // Reads the selected mode and the switch; the custom modes stay empty until handleAppear().
    explicit StyleViewModel(Settings& settings);

    const QString& selectedModeId() const { return m_selectedModeId; }
    bool smartFormatting() const { return m_smartFormatting; }
    const QList<CustomMode>& customModes() const { return m_customModes; }

    // Each time the page comes on screen: reads the selected mode, the switch and the custom modes
    // anew, then renames a selected "fast".
    void handleAppear();
    // Replaces the list with the stored one; an absent or unreadable value leaves it as it is.
    void loadCustomModes();

    // Each select writes the setting, even when that mode is already selected.
    void selectBuiltInMode(const QString& id);
    void selectCustomMode(const CustomMode& mode);
    void saveSmartFormatting(bool on);

    // The editor's callbacks and the delete button. Each applies its change to the list as stored at
    // that moment (the page's copy may be older) and stores the result. A stored value that cannot be
    // read as a whole is kept aside first (Settings::keepValueAside) and the change applies to the list
    // the page shows.
    void addCustomMode(const CustomMode& mode);
    void updateCustomMode(const CustomMode& mode);
    // Selects "accurate" when the deleted mode was selected.
    void deleteCustomMode(const CustomMode& mode);

    // The first built-in, then custom, mode whose id is the selected one gives the name; else "Accurate".
    QString activeModeName() const;

    // The first 60 user-perceived characters, with "..." when the prompt is longer.
    static QString promptPreview(const QString& systemPrompt);

private:
    void editStoredModes(const std::function<void(QList<CustomMode>&)>& edit);
    void select(const QString& id);

    Settings& m_settings;
    QString m_selectedModeId;
    bool m_smartFormatting;
    QList<CustomMode> m_customModes;
};
