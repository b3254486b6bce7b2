#pragma once

#include "platform/AudioInput.h"
#include "platform/pulse/PulseConnection.h"

#include <memory>
#include <vector>

// The microphone through libpulse (PulseAudio, or PipeWire's PulseAudio server). Buffers come on
// libpulse's loop thread, at least 20 ms each whatever pieces the server sends. The stream never
// moves to another source: when its source goes away the capture ends.
class PulseAudioInput final : public AudioInput
{
public:
    explicit PulseAudioInput(PulseOptions options = {});
    ~PulseAudioInput() override;

    std::optional<Error> open() override;
    Format format() const override;
    std::optional<Error> start(BufferHandler onBuffer, EndHandler onEnd) override;
    void stop() override;

private:
    static void streamStateChanged(pa_stream* stream, void* self);
    static void streamReadable(pa_stream* stream, size_t bytes, void* self);
    void readLocked();
    void gatherLocked(const float* samples, qsizetype frames);
    void deliverLocked(const float* samples, qsizetype frames);
    void deliverGatheredLocked();
    void endLocked();

    PulseOptions m_options;
    std::unique_ptr<PulseConnection> m_connection;
    PulseConnection::Source m_source;
    pa_stream* m_stream = nullptr;
    BufferHandler m_onBuffer;
    EndHandler m_onEnd;
    bool m_capturing = false; // between a successful start and stop or the end; loop lock held
    std::vector<float> m_gathered; // pieces of the next buffer; loop lock held
    qsizetype m_bufferFrames = 0;
    int m_channels = 0;
};
