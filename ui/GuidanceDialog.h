#pragma once

#include "platform/SystemSettings.h"

#include <QDialog>

class QPushButton;

// Tells the user what to do where no settings panel can open; with a command, a button copies it to
// the clipboard. Not modal: it closes (and deletes itself) with its Close button.
class GuidanceDialog final : public QDialog
{
    Q_OBJECT

public:
    GuidanceDialog(const SystemSettings::Guidance& guidance, QWidget* parent = nullptr);

    // Shows the guidance in a new dialog and returns it.
    static GuidanceDialog* showGuidance(const SystemSettings::Guidance& guidance, QWidget* parent);

    QPushButton* copyButton() const { return m_copyButton; } // null without a command

private:
    QPushButton* m_copyButton = nullptr;
};
