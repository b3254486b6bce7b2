#pragma once

#include <Qt>

// Dialogs, alerts and editor sheets: transient windows of the window that opened them (their parent),
// with a title and a close button only; the window manager adds no minimise or maximise button.
namespace DialogFlags {

constexpr Qt::WindowFlags closeOnly =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

} // namespace DialogFlags
