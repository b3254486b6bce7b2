#include "shell/MenuBarStatus.h"

#include "ui/PageParts.h"
#include "ui/Palette.h"

using namespace Qt::StringLiterals;
using State = RecordingManager::State;
using PageParts::faded;

namespace MenuBarStatus {

namespace {

QString recordingHint(HotkeyListener::RecordingMode mode, const KeySetup& keys)
{
    if (mode == HotkeyListener::RecordingMode::pushToTalk)
        return u"Release %1 to stop"_s.arg(keys.triggerKeyLabel);
    return keys.triggerKeyWorks ? u"Tap %1 to stop"_s.arg(keys.triggerKeyLabel) : u"Ctrl+Shift+A to stop"_s;
}

} // namespace

StatusCard statusCard(State state, HotkeyListener::RecordingMode mode, const KeySetup& keys)
{
    switch (state) {
    case State::recording:
        return {
            u"mic.fill"_s, u"Listening..."_s, recordingHint(mode, keys), Palette::error(), faded(Palette::error(), 0.1),
            true};
    case State::transcribing:
        return {u"ellipsis.circle"_s, u"Transcribing..."_s, u"Processing your speech"_s, Palette::working(), faded(Palette::working(), 0.1),
                false};
    case State::idle:
        break;
    }
    const QString key = keys.triggerKeyLabel;
    return {u"mic"_s,
            u"Ready"_s,
            keys.triggerKeyWorks ? u"Hold %1 or double-tap %1"_s.arg(key) : u"Ctrl+Shift+A to record"_s,
            Palette::accent(),
            Palette::accentLight(),
            false};
}

QString emptyHistoryHint(const KeySetup& keys)
{
    return keys.triggerKeyWorks ? u"Hold %1 or double-tap %1 to dictate"_s.arg(keys.triggerKeyLabel)
                                : u"Press Ctrl+Shift+A to dictate"_s;
}

int cardsAreaMaxHeight(bool setupComplete)
{
    return setupComplete ? 100 : 200;
}

} // namespace MenuBarStatus
