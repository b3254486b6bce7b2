#pragma once

#include <functional>

// Whether dictation may use the microphone. Linux asks no permission: the microphone is authorized
// when the audio server has a usable default source (an input, not the monitor of an output) and
// denied otherwise; notDetermined while the server has not answered yet.
class MicrophoneAccess
{
public:
    enum class Status { notDetermined, authorized, denied };

    virtual ~MicrophoneAccess() = default;

    // Returns at once, from what the audio server last said; never waits for it.
    virtual Status status() = 0;
    // Calls `answer` exactly once with whether access is granted, on any thread (possibly before
    // returning), within about a second even when the server does not answer; callers move it to their
    // own thread.
    virtual void requestAccess(std::function<void(bool granted)> answer) = 0;
};
