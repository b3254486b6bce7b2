#pragma once

#include <QSize>

class QFont;
class QString;

// The content of the interface's text buttons: an optional leading symbol, then `spacing`, then a
// one-line text.
namespace ButtonFace {

// The size the content takes, padding not included; without a symbol when `symbol` is empty.
QSize contentSize(const QFont& font, const QString& text, const QString& symbol, int symbolSize, int spacing);

} // namespace ButtonFace
