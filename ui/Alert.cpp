#include "ui/Alert.h"

#include "ui/DialogFlags.h"
#include "ui/Fonts.h"

#include <QLabel>
#include <QMessageBox>

QMessageBox* openAlert(const QString& title, const QString& message, QWidget* parent)
{
    auto* alert = new QMessageBox(QMessageBox::NoIcon, title, title, QMessageBox::NoButton, parent);
    alert->setWindowFlags(DialogFlags::closeOnly);
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(message);
    alert->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    if (auto* heading = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        heading->setFont(Fonts::text(13, QFont::Bold));
    if (auto* body = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        body->setTextFormat(Qt::PlainText);
        body->setFont(Fonts::text(12));
        body->setMinimumWidth(240); // a short message on one line rather than three
    }
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
    return alert;
}
