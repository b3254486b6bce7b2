#pragma once

#include "platform/MicrophoneAccess.h"
#include "platform/pulse/PulseConnection.h"

// Authorized while the audio server has a default source that is an input.
class PulseMicrophoneAccess final : public MicrophoneAccess
{
public:
    explicit PulseMicrophoneAccess(PulseOptions options = {});

    Status status() override;
    void requestAccess(std::function<void(bool granted)> answer) override;

private:
    PulseOptions m_options;
};
