#pragma once

#include <QString>

class CircleIconButton;
class QWidget;

// Pieces of the Dictionary and Snippets pages' list cards. Main thread.
namespace ListParts {

// What an empty list card shows: `symbol` (28 px, Palette::accent at opacity 0.3) over `text`, centred
// in the full width, with 30 px above and below.
QWidget* emptyState(const QString& symbol, const QString& text, QWidget* parent = nullptr);
// A row's small round button: `symbol` at 10 px in Palette::textSecondary on a 22 x 22 circle of
// Palette::mutedFill.
CircleIconButton* rowButton(const QString& symbol, const QString& accessibleName, QWidget* parent = nullptr);

} // namespace ListParts
