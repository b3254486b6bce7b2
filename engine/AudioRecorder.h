#pragma once

#include "engine/Result.h"
#include "platform/AudioConverter.h"
#include "platform/AudioInput.h"
#include "platform/WavFileWriter.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// Records the microphone into a new 16 kHz mono 16-bit WAV file while a dictation runs, and reports
// its loudness, one level per 0.05 s of input (the level meter's tick: more would never be shown).
// start, stop and delete run on the main thread; conversion, the file writes and the level run on the
// input's capture thread, which keeps the levels for the main thread to collect.
class AudioRecorder : public QObject
{
    Q_OBJECT

public:
    struct RecordingError
    {
        enum class Code { alreadyRecording, fileNotCreated, inputFailed } code;
        QString description; // shown to the user as is; the input's own text for inputFailed
    };

    static AudioRecorder& shared();
    // `directory` holds the recording files; defaultDirectory() unless a test passes its own.
    explicit AudioRecorder(AudioInput& input, QString directory = defaultDirectory(), QObject* parent = nullptr);
    ~AudioRecorder() override;

    // $XDG_RUNTIME_DIR when it exists (private to the user), else the temporary directory.
    static QString defaultDirectory();
    static constexpr int levelIntervalMs = 50;

    // Loudness of one buffer, 0...1, from its first channel: RMS / 0.15, clamped.
    static float level(const float* interleaved, qsizetype frames, int channels);

    // Returns the new file's path.
    Result<QString, RecordingError> startRecording();
    // The current file's path, complete and closed; nothing when no recording runs.
    std::optional<QString> stopRecording();
    static void deleteRecording(const QString& path);
    // Removes the recording files an earlier run left in `directory` (killed while recording). Only
    // while no other run of the program can be recording: once this one is the running instance.
    static void removeLeftoverRecordings(const QString& directory = defaultDirectory());

    bool isRecording() const { return m_isRecording; }
    std::optional<QString> recordingURL() const { return m_recordingURL; }

    // The level of each 0.05 s of input (of the buffers that make it up, at least that long), on the
    // main thread, called by deliverLevels(); set and cleared by the level meter, cleared by stop.
    std::function<void(float)> onAudioLevel;
    // Hands the levels measured since the last call to onAudioLevel, oldest first; dropped when it is
    // not set. The level meter calls it at each of its ticks, so that no level wakes the main thread.
    void deliverLevels();

signals:
    // The capture ended by itself (the microphone or the audio server went away): the file is complete
    // with what was captured, and stopRecording() returns it.
    void captureEnded();

private:
    void handleBuffer(const float* samples, qsizetype frames);
    void measureLevel(const float* samples, qsizetype frames);
    void keepLevel(float level);
    void closeCapture();

    AudioInput& m_input;
    QString m_directory;
    AudioInput::Format m_format;
    std::unique_ptr<WavFileWriter> m_file; // touched by the capture thread between start and stop
    std::unique_ptr<AudioConverter> m_converter; // the same
    float m_levelSum = 0; // the same: squares of the first channel since the last level
    qsizetype m_levelFrames = 0;
    qsizetype m_levelWindowFrames = 1;
    std::mutex m_levelsMutex; // guards m_levels, filled by the capture thread
    std::vector<float> m_levels;
    std::vector<float> m_levelsTaken; // main thread: those being delivered
    std::optional<QString> m_recordingURL;
    bool m_isRecording = false;
    quint64 m_generation = 0; // end notices of an earlier recording are dropped
};
