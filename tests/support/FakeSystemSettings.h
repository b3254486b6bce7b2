#pragma once

#include "platform/SystemSettings.h"

// Counts the calls; a sound settings panel "opens" while `soundSettingsOpen` is true.
class FakeSystemSettings final : public SystemSettings
{
public:
    std::optional<Guidance> openMicrophoneSettings() override
    {
        ++microphoneCalls;
        if (soundSettingsOpen)
            return std::nullopt;
        return Guidance{QStringLiteral("Check the microphone."), {}};
    }
    std::optional<Guidance> openAccessibilitySettings() override
    {
        ++accessibilityCalls;
        return Guidance{QStringLiteral("Join the group."), QStringLiteral("sudo usermod -aG input $USER")};
    }

    bool soundSettingsOpen = true;
    int microphoneCalls = 0;
    int accessibilityCalls = 0;
};
