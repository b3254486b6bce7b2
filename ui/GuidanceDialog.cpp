#include "ui/GuidanceDialog.h"

#include "ui/DialogFlags.h"
#include "ui/Fonts.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

GuidanceDialog::GuidanceDialog(const SystemSettings::Guidance& guidance, QWidget* parent)
    : QDialog(parent, DialogFlags::closeOnly)
{
    setWindowTitle(QStringLiteral("Vumo"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(16);

    auto* text = new QLabel(guidance.text, this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setFont(Fonts::text(13));
    text->setMinimumWidth(460);
    layout->addWidget(text);
    if (!guidance.command.isEmpty()) {
        // On a line of its own as well, where the text may have broken it.
        auto* command = new QLabel(guidance.command, this);
        command->setTextFormat(Qt::PlainText);
        command->setTextInteractionFlags(Qt::TextSelectableByMouse);
        command->setFont(Fonts::monospaced(12));
        layout->addWidget(command);
    }

    // A button of our own: the standard Close button takes the icon theme's symbol, and drawing it
    // loads every image format plugin.
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    if (!guidance.command.isEmpty()) {
        m_copyButton = buttons->addButton(QStringLiteral("Copy Command"), QDialogButtonBox::ActionRole);
        const QString command = guidance.command;
        connect(m_copyButton, &QPushButton::clicked, this,
                [command] { QGuiApplication::clipboard()->setText(command); });
    }
    layout->addWidget(buttons);
}

GuidanceDialog* GuidanceDialog::showGuidance(const SystemSettings::Guidance& guidance, QWidget* parent)
{
    auto* dialog = new GuidanceDialog(guidance, parent);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}
