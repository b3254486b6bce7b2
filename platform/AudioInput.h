#pragma once

#include <QString>

#include <functional>
#include <optional>

// The microphone: the audio server's default source, read in that source's own rate and channel count.
// open(), start() and stop() are called on one thread (the main thread); the handlers run on the
// input's own capture thread and must not wait for the main thread. A handler never runs twice at once.
class AudioInput
{
public:
    struct Format
    {
        double sampleRate = 0;
        int channels = 0;
    };
    struct Error
    {
        enum class Code { serverUnavailable, noDefaultSource, streamFailed } code;
        QString description; // shown to the user as is
    };
    // Interleaved 32-bit float frames in format(); the pointer is valid only during the call.
    using BufferHandler = std::function<void(const float* samples, qsizetype frames)>;
    // The source went away (unplugged, server gone) while capturing; called at most once per start().
    using EndHandler = std::function<void()>;

    virtual ~AudioInput() = default;

    // Finds the default source and its format. A missing server or source is an error.
    virtual std::optional<Error> open() = 0;
    // Valid after a successful open().
    virtual Format format() const = 0;
    // Starts delivering buffers. Needs a successful open(); a failure leaves the input closed.
    virtual std::optional<Error> start(BufferHandler onBuffer, EndHandler onEnd) = 0;
    // Stops and closes. Audio already received is handed over first (possibly on the calling thread);
    // when it returns no handler is running and none will run. Safe to call twice.
    virtual void stop() = 0;
};
