#pragma once

#include "engine/RecordingOverlay.h"

#include <QList>

// Records every state the floating panel was told about.
class FakeRecordingOverlay final : public RecordingOverlay
{
public:
    void updateState(RecordingManager::State state) override { states.append(state); }

    QList<RecordingManager::State> states;
};
