#include "engine/AudioRecorder.h"

#include "engine/Log.h"
#include "engine/UpperCaseUuid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cmath>

AudioRecorder::AudioRecorder(AudioInput& input, QString directory, QObject* parent)
    : QObject(parent)
    , m_input(input)
    , m_directory(std::move(directory))
{ }

AudioRecorder::~AudioRecorder()
{
    closeCapture();
}

QString AudioRecorder::defaultDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    return QDir::tempPath();
}

namespace {

const QString recordingPrefix = QStringLiteral("vumo-recording-");
const QString recordingSuffix = QStringLiteral(".wav");

QString newRecordingName()
{
    return recordingPrefix + newUpperCaseUuid() + recordingSuffix;
}

// Exactly the names newRecordingName() makes.
bool isRecordingName(const QString& name)
{
    if (!name.startsWith(recordingPrefix) || !name.endsWith(recordingSuffix))
        return false;
    const QString uuid = name.mid(recordingPrefix.size(), name.size() - recordingPrefix.size() - recordingSuffix.size());
    return QUuid::fromString(uuid).toString(QUuid::WithoutBraces).toUpper() == uuid;
}

float firstChannelSquares(const float* interleaved, qsizetype frames, int channels)
{
    float sum = 0;
    for (qsizetype frame = 0; frame < frames; ++frame) {
        const float sample = interleaved[frame * channels];
        sum += sample * sample;
    }
    return sum;
}

float levelOf(float squares, qsizetype frames)
{
    const float rms = std::sqrt(squares / float(frames == 0 ? 1 : frames));
    return std::clamp(rms / 0.15f, 0.0f, 1.0f);
}

} // namespace

float AudioRecorder::level(const float* interleaved, qsizetype frames, int channels)
{
    return levelOf(firstChannelSquares(interleaved, frames, channels), frames);
}

Result<QString, AudioRecorder::RecordingError> AudioRecorder::startRecording()
{
    using Failure = Result<QString, RecordingError>;
    if (m_isRecording)
        return Failure::failure({RecordingError::Code::alreadyRecording, QStringLiteral("Already recording")});

    const QString name = newRecordingName();
    const QString path = QDir(m_directory).filePath(name);
    m_recordingURL = path;

    if (const auto error = m_input.open())
        return Failure::failure({RecordingError::Code::inputFailed, error->description});
    m_format = m_input.format();

    QString fileError;
    m_file = WavFileWriter::create(path, &fileError);
    if (!m_file) {
        m_input.stop();
        return Failure::failure({RecordingError::Code::fileNotCreated, fileError});
    }
    m_converter = std::make_unique<AudioConverter>(m_format.sampleRate, m_format.channels);
    if (!m_converter->isValid()) {
        closeCapture();
        QFile::remove(path);
        return Failure::failure({RecordingError::Code::inputFailed,
                                 QStringLiteral("The microphone delivers audio in a format that cannot be recorded.")});
    }

    m_levelSum = 0;
    m_levelFrames = 0;
    m_levelWindowFrames = std::max<qsizetype>(1, qsizetype(std::ceil(m_format.sampleRate * levelIntervalMs / 1000)));
    const quint64 generation = ++m_generation;
    auto onBuffer = [this](const float* samples, qsizetype frames) { handleBuffer(samples, frames); };
    // The source went away: keep what was recorded, complete the file, and let stop return it.
    auto onEnd = [this, generation] {
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation != m_generation || !m_isRecording)
                    return;
                closeCapture();
                emit captureEnded();
            },
            Qt::QueuedConnection);
    };
    if (const auto error = m_input.start(onBuffer, onEnd)) {
        closeCapture();
        return Failure::failure({RecordingError::Code::inputFailed, error->description});
    }

    m_isRecording = true;
    logLine(QStringLiteral("🎙️ [Recorder] Started recording to ") + name + QStringLiteral(" (16kHz mono, input: ")
            + QString::number(qint64(m_format.sampleRate)) + QStringLiteral("Hz ") + QString::number(m_format.channels)
            + QStringLiteral("ch)"));
    return Failure::success(path);
}

std::optional<QString> AudioRecorder::stopRecording()
{
    if (!m_isRecording)
        return std::nullopt;
    closeCapture();
    m_isRecording = false;
    onAudioLevel = nullptr;
    ++m_generation; // an end notice still queued belongs to this recording
    {
        // The input has stopped: no level comes after these, which belong to this recording.
        std::lock_guard held(m_levelsMutex);
        m_levels.clear();
    }
    if (m_recordingURL) {
        const QFileInfo info(*m_recordingURL);
        const qint64 size = info.exists() ? info.size() : 0;
        logLine(QStringLiteral("🎙️ [Recorder] Stopped — file size: ") + QString::number(size)
                + QStringLiteral(" bytes"));
    }
    return m_recordingURL;
}

void AudioRecorder::deleteRecording(const QString& path)
{
    QFile::remove(path);
}

void AudioRecorder::removeLeftoverRecordings(const QString& directory)
{
    // Regular files only: a link of that name is not ours to follow.
    const QFileInfoList files = QDir(directory).entryInfoList({recordingPrefix + QStringLiteral("*") + recordingSuffix},
                                                              QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& file : files) {
        if (isRecordingName(file.fileName()) && QFile::remove(file.filePath()))
            logLine(QStringLiteral("🎙️ [Recorder] Removed a recording left by an earlier run: ") + file.fileName());
    }
}

void AudioRecorder::closeCapture()
{
    // Stopping the input first: once it returns no buffer is being handled, so the file can close.
    m_input.stop();
    // The converter's filter still holds the last few tens of milliseconds: the end of what was said.
    if (m_file && m_converter) {
        const std::span<const float> tail = m_converter->flush();
        if (!tail.empty())
            m_file->write(tail.data(), qsizetype(tail.size()));
    }
    m_file.reset();
    m_converter.reset();
}

void AudioRecorder::handleBuffer(const float* samples, qsizetype frames)
{
    if (!m_file || !m_converter)
        return;
    if (AudioConverter::outputCapacity(m_format.sampleRate, frames) == 0)
        return;
    const std::span<const float> converted = m_converter->convert(samples, frames);
    if (!converted.empty())
        m_file->write(converted.data(), qsizetype(converted.size())); // a failed write loses one block only
    measureLevel(samples, frames);
}

void AudioRecorder::measureLevel(const float* samples, qsizetype frames)
{
    // The meter looks at the newest level only 20 times a second, so the buffers of each 0.05 s share
    // one level, measured over all of them.
    m_levelSum += firstChannelSquares(samples, frames, m_format.channels);
    m_levelFrames += frames;
    if (m_levelFrames < m_levelWindowFrames)
        return;
    keepLevel(levelOf(m_levelSum, m_levelFrames));
    m_levelSum = 0;
    m_levelFrames = 0;
}

void AudioRecorder::keepLevel(float level)
{
    // Kept, not posted: a post would wake the main thread for each level, and the meter's own tick
    // comes by 20 times a second anyway.
    std::lock_guard held(m_levelsMutex);
    m_levels.push_back(level);
}

void AudioRecorder::deliverLevels()
{
    {
        std::lock_guard held(m_levelsMutex);
        m_levelsTaken.swap(m_levels); // both keep their room: no allocation per level
    }
    for (const float level : m_levelsTaken) {
        if (onAudioLevel)
            onAudioLevel(level);
    }
    m_levelsTaken.clear();
}
