#include "shell/MenuBarStatus.h"

#include "ui/PageParts.h"
#include "ui/Palette.h"

using namespace Qt::StringLiterals;
using State = RecordingManager::State;
using PageParts::faded;

namespace MenuBarStatus {

namespace {

QString recordingHint(HotkeyListener::RecordingMode mode, bool hasFnHotkey)
{
    if (mode == HotkeyListener::RecordingMode::pushToTalk)
        return u"Release Fn to stop"_s;
    return hasFnHotkey ? u"Tap Fn to stop"_s : u"Ctrl+Shift+A to stop"_s;
}

} // namespace

StatusCard statusCard(State state, HotkeyListener::RecordingMode mode, bool hasFnHotkey)
{
    switch (state) {
    case State::recording:
        return {u"mic.fill"_s, u"Listening..."_s, recordingHint(mode, hasFnHotkey), Palette::error(), faded(Palette::error(), 0.1), true};
    case State::transcribing:
        return {u"ellipsis.circle"_s, u"Transcribing..."_s, u"Processing your speech"_s, Palette::working(), faded(Palette::working(), 0.1),
                false};
    case State::idle:
        break;
    }
    return {u"mic"_s, u"Ready"_s, hasFnHotkey ? u"Hold Fn or double-tap Fn"_s : u"Ctrl+Shift+A to record"_s,
            Palette::accent(), Palette::accentLight(), false};
}

QString emptyHistoryHint(bool hasFnHotkey)
{
    return hasFnHotkey ? u"Hold Fn or double-tap Fn to dictate"_s : u"Press Ctrl+Shift+A to dictate"_s;
}

int cardsAreaMaxHeight(bool setupComplete)
{
    return setupComplete ? 100 : 200;
}

} // namespace MenuBarStatus
