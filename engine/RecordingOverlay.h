#pragma once

#include "engine/RecordingManager.h"

// The floating recording panel as the recording state machine sees it. Main thread only.
class RecordingOverlay
{
public:
    virtual ~RecordingOverlay() = default;

    // Resizes the panel for the new state; called after every state change.
    virtual void updateState(RecordingManager::State state) = 0;
};
