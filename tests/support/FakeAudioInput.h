#pragma once

#include "platform/AudioInput.h"

#include <vector>

// A microphone fed by the test: feed() delivers buffers as the capture thread would, end() unplugs it.
class FakeAudioInput final : public AudioInput
{
public:
    std::optional<Error> open() override
    {
        ++openCalls;
        return openError;
    }
    Format format() const override { return inputFormat; }
    std::optional<Error> start(BufferHandler onBuffer, EndHandler onEnd) override
    {
        if (startError)
            return startError;
        m_onBuffer = std::move(onBuffer);
        m_onEnd = std::move(onEnd);
        return std::nullopt;
    }
    void stop() override
    {
        m_onBuffer = nullptr;
        m_onEnd = nullptr;
    }

    bool isCapturing() const { return bool(m_onBuffer); }
    void feed(const std::vector<float>& interleaved)
    {
        if (m_onBuffer)
            m_onBuffer(interleaved.data(), qsizetype(interleaved.size()) / inputFormat.channels);
    }
    void end()
    {
        if (m_onEnd)
            m_onEnd();
        m_onBuffer = nullptr;
        m_onEnd = nullptr;
    }

    Format inputFormat{48000, 2};
    std::optional<Error> openError;
    std::optional<Error> startError;
    int openCalls = 0;

private:
    BufferHandler m_onBuffer;
    EndHandler m_onEnd;
};
