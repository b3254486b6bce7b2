#include "platform/pulse/PulseMicrophoneAccess.h"

PulseMicrophoneAccess::PulseMicrophoneAccess(PulseOptions options)
    : m_options(std::move(options))
{ }

MicrophoneAccess::Status PulseMicrophoneAccess::status()
{
    PulseConnection connection;
    PulseConnection::Source source;
    if (connection.connect(m_options.server) || connection.findSource(m_options.source, &source))
        return Status::denied;
    return Status::authorized;
}

void PulseMicrophoneAccess::requestAccess(std::function<void(bool granted)> answer)
{
    // Nothing to ask on Linux: the answer is whether a microphone is there now.
    const bool granted = status() == Status::authorized;
    if (answer)
        answer(granted);
}
