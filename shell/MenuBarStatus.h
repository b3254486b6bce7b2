#pragma once

#include "engine/HotkeyListener.h"
#include "engine/RecordingManager.h"
#include "platform/KeyboardAccess.h"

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

// `mode`: the listener's recording mode, read when the card is built. The hints name the trigger key
// while it works, else Ctrl+Shift+A.
StatusCard statusCard(RecordingManager::State state, HotkeyListener::RecordingMode mode, const KeySetup& keys);
// The line under the symbol of an empty history.
QString emptyHistoryHint(const KeySetup& keys);
// The height the cards area may take: 100 once setup is complete, else 200.
int cardsAreaMaxHeight(bool setupComplete);

} // namespace MenuBarStatus
