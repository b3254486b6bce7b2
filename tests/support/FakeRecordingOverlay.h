#pragma once

#include "engine/RecordingOverlay.h"

#include <QList>

#include <functional>

// Records every state the floating panel was told about.
class FakeRecordingOverlay final : public RecordingOverlay
{
public:
    void updateState(RecordingManager::State state) override
    {
        states.append(state);
        if (onUpdate)
            onUpdate(state); // e.g. on to the real panel
    }

    QList<RecordingManager::State> states;
    std::function<void(RecordingManager::State)> onUpdate;
};
