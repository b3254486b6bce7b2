#pragma once

#include "platform/KeystrokeSender.h"

#include <functional>

// Records paste strokes instead of sending them; `onPaste` sees the moment of each stroke.
class FakeKeystrokeSender final : public KeystrokeSender
{
public:
    bool sendPaste() override
    {
        ++pastes;
        if (onPaste)
            onPaste();
        return !failing;
    }

    int pastes = 0;
    bool failing = false; // the events cannot be made
    std::function<void()> onPaste;
};
