#pragma once

#include "engine/HotkeyListener.h"
#include "engine/RecordingManager.h"

#include <QColor>
#include <QString>

// What the popover shows for the dictation state, without a screen.
namespace MenuBarStatus {

struct StatusCard
{
    QString symbol;
    QString title;
    QString hint;
    QColor colour;   // the symbol and the outline (at 0.2)
    QColor tileFill; // behind the symbol
    bool live;       // the LIVE badge
};

// `mode`: the listener's recording mode, read when the card is built.
StatusCard statusCard(RecordingManager::State state, HotkeyListener::RecordingMode mode, bool hasFnHotkey);
// The line under the symbol of an empty history.
QString emptyHistoryHint(bool hasFnHotkey);
// The height the cards area may take: 100 once setup is complete, else 200.
int cardsAreaMaxHeight(bool setupComplete);

} // namespace MenuBarStatus
