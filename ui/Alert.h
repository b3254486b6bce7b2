#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// An alert over `parent`'s window: a bold title, a message and one "OK" button with the cancel role
// that closes it. Both texts are shown as plain text (they may hold what the user typed). Opened
// window-modal at once; it deletes itself when closed. Main thread.
QMessageBox* openAlert(const QString& title, const QString& message, QWidget* parent);
