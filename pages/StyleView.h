#pragma once

#include "engine/CustomMode.h"
#include "pages/StyleViewModel.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class ModeEditorSheet;
class QVBoxLayout;
class Settings;
struct ProcessingMode;

// The Mode page: the Smart Formatting switch, the active mode, the built-in modes and the user's custom
// modes with their editor. Its state and rules are StyleViewModel's; the page draws them and forwards
// its buttons. Each showing loads the custom modes anew (and renames a selected "fast"). Main thread.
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
    QWidget* makeSmartFormattingCard();
    QWidget* makeActiveModeCard();
    QWidget* makeBuiltInSection();
    QWidget* makeCustomSection();
    QWidget* makeBuiltInRow(const ProcessingMode& mode, QWidget* parent);
    QWidget* makeCustomRow(const CustomMode& mode, QWidget* parent);
    void present(std::optional<CustomMode> mode);

    StyleViewModel m_model;
    QVBoxLayout* m_page = nullptr;
    QWidget* m_sections = nullptr; // everything below the explanation, rebuilt on each change
    QPointer<ModeEditorSheet> m_sheet;
};
