#pragma once

#include "platform/KeystrokeSender.h"

#include <functional>
#include <optional>

// Records paste strokes instead of sending them; `onPaste` sees the moment of each stroke.
class FakeKeystrokeSender final : public KeystrokeSender
{
public:
    bool sendPaste(Shortcut shortcut) override
    {
        ++pastes;
        lastShortcut = shortcut;
        if (onPaste)
            onPaste();
        return !failing;
    }

    int pastes = 0;
    std::optional<Shortcut> lastShortcut;
    bool failing = false; // the events cannot be made
    std::function<void()> onPaste;
};
