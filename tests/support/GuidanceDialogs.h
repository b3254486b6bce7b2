#pragma once

#include "ui/GuidanceDialog.h"

#include <QApplication>
#include <QList>

// The guidance dialogs the views under test opened: top-level windows that nothing else deletes.

// Those on screen.
inline QList<GuidanceDialog*> shownGuidanceDialogs()
{
    QList<GuidanceDialog*> found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<GuidanceDialog*>(window); dialog && dialog->isVisible())
            found.append(dialog);
    }
    return found;
}

// Every one, shown or not: a test's tear-down.
inline void deleteGuidanceDialogs()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<GuidanceDialog*>(window))
            delete window;
    }
}
