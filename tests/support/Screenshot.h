#pragma once

#include <QString>

class QRect;
class QWidget;

// Grabs `widget` (laid out, at its present size) to <build>/screenshots/<name>.png and returns the
// path, or an empty text when the file could not be written. Meant to be looked at by a person.
QString saveScreenshot(QWidget& widget, const QString& name);
// The folder the screenshots go to (created on demand).
QString screenshotDirectory();
// Grabs `area` of the screen as the display shows it (other windows, masks and all) to
// <build>/screenshots/<name>.png; for tests on a real display.
QString saveScreenGrab(const QRect& area, const QString& name);
