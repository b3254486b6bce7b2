#pragma once

#include "engine/CustomMode.h"
#include "pages/ModeEditorSheet.h"
#include "pages/StyleViewModel.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;
class RowCard;
class ToggleSwitch;
class Settings;
struct ProcessingMode;

// The Mode page: the Smart Formatting switch, the active mode, the built-in modes and the user's custom
// modes with their editor. Its state and rules are StyleViewModel's; the page draws them and forwards
// its buttons. Each showing reads the settings anew (and renames a selected "fast"). A change updates
// the cards in place and touches only the rows it changes. Main thread.
class StyleView : public QWidget
{
    Q_OBJECT

public:
    using CustomMode = ::CustomMode;

    explicit StyleView(Settings& settings, QWidget* parent = nullptr);

    const StyleViewModel& model() const { return m_model; }

    void handleAppear();
    void selectBuiltInMode(const QString& id);
    void selectCustomMode(const CustomMode& mode);
    void saveSmartFormatting(bool on);
    // Open the editor for a new mode, or for `mode`; the page shows one editor at a time.
    void showAddModeSheet();
    void editCustomMode(const CustomMode& mode);
    void addCustomMode(const CustomMode& mode);
    void updateCustomMode(const CustomMode& mode);
    void deleteCustomMode(const CustomMode& mode);

    // The editor on screen, if any.
    ModeEditorSheet* presentedSheet() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void rekeyCustomRows();
    QWidget* makeSmartFormattingCard();
    QWidget* makeActiveModeCard();
    QWidget* makeBuiltInSection();
    QWidget* makeCustomSection();
    QWidget* makeBuiltInRow(const ProcessingMode& mode, QWidget* parent);
    QWidget* makeCustomRow(const CustomMode& mode, QWidget* parent);
    void present(std::optional<CustomMode> mode);

    StyleViewModel m_model;
    ToggleSwitch* m_smartFormatting = nullptr;
    QLabel* m_activeName = nullptr;
    QLabel* m_activeDetail = nullptr;
    RowCard* m_builtInRows = nullptr; // keyed by id
    RowCard* m_customRows = nullptr; // keyed by the whole mode, so an edit is a new row
    QList<CustomMode> m_keyedModes; // the modes m_customRows' keys were made from
    QHash<QString, CustomMode> m_modeOfKey;
    QString m_markedModeId; // the one the rows show selected
    QPointer<ModeEditorSheet> m_sheet;
};
