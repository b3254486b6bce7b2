#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The program's mark in a tray that draws our pixels (XEmbed): a disc in the state's colour with a
// white symbol, so it reads on a dark panel and on a light one alike.
namespace TrayMark {

// `symbol`: an Icons name drawn white inside a disc of `disc`.
QIcon icon(const QString& symbol, const QColor& disc);

} // namespace TrayMark
