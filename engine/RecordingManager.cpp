#include "engine/RecordingManager.h"

#include "engine/AudioLevelProvider.h"
#include "engine/AudioRecorder.h"
#include "engine/Format.h"
#include "engine/HistoryStore.h"
#include "engine/Log.h"
#include "engine/RecordingOverlay.h"
#include "engine/TextProcessor.h"
#include "engine/UnicodeText.h"
#include "platform/MicrophoneAccess.h"
#include "platform/SystemSound.h"
#include "platform/Workspace.h"

#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace {

const QString noSpeechDetected = QStringLiteral("No speech detected");
const QString microphoneLostMessage = QStringLiteral("The microphone was lost, so the recording ended there. Check "
                                                     "that a microphone is connected and chosen as the input device "
                                                     "in your sound settings.");

QString trimmed(const QString& text)
{
    return UnicodeText::fromIcu(UnicodeText::trimmed(UnicodeText::toIcu(text)));
}

// "<count> chars" and the first 80 characters, counted as the user sees them.
struct Excerpt
{
    int32_t count = 0;
    QString head;
};

Excerpt excerpt(const QString& text)
{
    const icu::UnicodeString icu = UnicodeText::toIcu(text);
    Excerpt result;
    int32_t headEnd = 0;
    UnicodeText::forEachCharacter(icu, [&](int32_t, int32_t end) {
        if (++result.count <= 80)
            headEnd = end;
    });
    result.head = UnicodeText::fromIcu(icu.tempSubString(0, headEnd));
    return result;
}

} // namespace

RecordingManager::RecordingManager(Collaborators with, QObject* parent)
    : QObject(parent)
    , m_with(std::move(with))
    , m_hintPrompt(m_with.settings)
    , m_textInserter(m_with.pasteboard, m_with.primarySelection, m_with.keystrokes, m_with.workspace)
{
    connect(&m_with.recorder, &AudioRecorder::captureEnded, this, &RecordingManager::captureDidEnd);
}

RecordingManager::~RecordingManager() = default;

QString RecordingManager::stateName(State state)
{
    switch (state) {
    case State::idle:
        return QStringLiteral("idle");
    case State::recording:
        return QStringLiteral("recording");
    case State::transcribing:
        return QStringLiteral("transcribing");
    }
    return {};
}

int RecordingManager::wordCount(const QString& text)
{
    return int(text.split(QChar(u' '), Qt::SkipEmptyParts).size());
}

void RecordingManager::startRecording()
{
    if (m_state != State::idle) {
        logLine(QStringLiteral("🎙️ [Flow] Can't start — state is ") + stateName(m_state));
        return;
    }
    switch (m_with.microphone.status()) {
    case MicrophoneAccess::Status::notDetermined: {
        QPointer<RecordingManager> self(this);
        m_with.microphone.requestAccess([self](bool granted) {
            if (!self)
                return;
            QMetaObject::invokeMethod(
                self, [self, granted] { self->beginRecording(granted); }, Qt::QueuedConnection);
        });
        return;
    }
    case MicrophoneAccess::Status::authorized:
        beginRecording(true);
        return;
    case MicrophoneAccess::Status::denied:
        beginRecording(false);
        return;
    }
}

void RecordingManager::beginRecording(bool permissionGranted)
{
    if (!permissionGranted) {
        setErrorMessageLater(QStringLiteral("No microphone is available. Check that the sound server runs and that a "
                                            "microphone is connected and chosen as the input device in your sound "
                                            "settings."));
        return;
    }
    const QString appName = m_with.workspace.frontmostApplicationName().value_or(QString());
    m_activeAppName = appName.isEmpty() ? QStringLiteral("App") : appName;
    emit activeAppNameChanged();

    const auto started = m_with.recorder.startRecording();
    if (!started.ok()) {
        logLine(QStringLiteral("🎙️ [Flow] Failed to start recording: ") + started.error().description);
        setErrorMessageLater(QStringLiteral("Failed to start recording: ") + started.error().description);
        return;
    }
    ++m_currentDictation;
    m_recordingStartTime = m_with.clock.uptime();
    setState(State::recording);
    setErrorMessage(std::nullopt);
    logLine(QStringLiteral("🎙️ [Flow] Recording started"));
    m_with.sounds.play(QStringLiteral("Tink"));
}

void RecordingManager::stopRecording()
{
    if (m_state != State::recording) {
        logLine(QStringLiteral("🎙️ [Flow] Can't stop — state is ") + stateName(m_state));
        return;
    }
    endRecording(false);
}

// The recording ends where the capture did, and what it holds goes on as at a stop. Asked of the
// recorder, not the state: the state may not show the recording yet.
void RecordingManager::captureDidEnd()
{
    if (!m_with.recorder.isRecording())
        return;
    logLine(QStringLiteral("🎙️ [Flow] Microphone lost — the recording ends here"));
    setErrorMessage(microphoneLostMessage);
    endRecording(true);
}

void RecordingManager::endRecording(bool microphoneLost)
{
    const std::optional<QString> file = m_with.recorder.stopRecording();
    if (!file) {
        logLine(QStringLiteral("🎙️ [Flow] No recording to stop"));
        setState(State::idle);
        return;
    }
    const double now = m_with.clock.uptime();
    Dictation dictation;
    dictation.id = m_currentDictation;
    dictation.durationSeconds = m_recordingStartTime ? now - *m_recordingStartTime : 0.0;
    dictation.stopMoment = now;
    dictation.file = *file;
    dictation.microphoneLost = microphoneLost;
    dictation.window = m_with.workspace.frontmostWindow();
    logLine(QStringLiteral("🎙️ [Flow] Recording stopped — duration: ")
            + formatFixed(dictation.durationSeconds, 1) + QStringLiteral("s"));
    m_with.sounds.play(QStringLiteral("Pop"));

    if (dictation.durationSeconds < minimumDuration) {
        logLine(QStringLiteral("🎙️ [Flow] Recording too short, discarding"));
        AudioRecorder::deleteRecording(dictation.file);
        setState(State::idle);
        return;
    }

    setState(State::transcribing);
    const TranscriptionOptions options = makeTranscriptionOptions();
    dictation.prompt = options.prompt;
    logLine(QStringLiteral("⏱️ [Latency] Upload starting (+") + millisecondsSince(dictation.stopMoment)
            + QStringLiteral("ms after stop)"));
    QPointer<RecordingManager> self(this);
    m_with.transcriptionClient.transcribe(QUrl::fromLocalFile(dictation.file), options,
                                          [self, dictation](const TranscriptionClient::Outcome& outcome) {
                                              if (self)
                                                  self->transcriptionDidFinish(outcome, dictation);
                                              else
                                                  AudioRecorder::deleteRecording(dictation.file);
                                          });
}

void RecordingManager::transcriptionDidFinish(const TranscriptionClient::Outcome& outcome, const Dictation& dictation)
{
    logLine(QStringLiteral("⏱️ [Latency] Whisper complete (+") + millisecondsSince(dictation.stopMoment)
            + QStringLiteral("ms after stop)"));
    AudioRecorder::deleteRecording(dictation.file);
    QMetaObject::invokeMethod(
        this, [this, outcome, dictation] { handleTranscriptionResult(outcome, dictation); }, Qt::QueuedConnection);
}

void RecordingManager::handleTranscriptionResult(const TranscriptionClient::Outcome& outcome,
                                                 const Dictation& dictation)
{
    // A reply for a dictation that was cancelled, or that a newer recording replaced, must neither
    // paste nor move the state under the recording that runs now.
    if (dictation.id != m_currentDictation)
        return;
    if (!outcome.ok()) {
        const QString description = outcome.error().description;
        logLine(QStringLiteral("🎙️ [Flow] ❌ EXIT: Transcription failed: ") + description);
        setErrorMessage(description);
        setState(State::idle);
        return;
    }
    const TranscriptionResult& result = outcome.value();
    const Excerpt raw = excerpt(result.text);
    logLine(QStringLiteral("🎙️ [Flow] Server returned text (") + QString::number(raw.count)
            + QStringLiteral(" chars, lang: ") + result.detectedLanguage.value_or(QStringLiteral("nil"))
            + QStringLiteral("): \"") + raw.head + QStringLiteral("\""));

    const QString text = trimmed(result.text);
    if (text.isEmpty()) {
        logLine(QStringLiteral("🎙️ [Flow] ❌ EXIT: Empty transcription"));
        setState(State::idle);
        return;
    }
    if (isHallucination(text, dictation.prompt)) {
        logLine(QStringLiteral("🎙️ [Flow] ❌ EXIT: Hallucination detected (raw), discarding"));
        discardAsNoSpeech();
        return;
    }

    // The text comes, but the notice that the rest of what was said is missing stays.
    setErrorMessage(dictation.microphoneLost ? std::optional(microphoneLostMessage) : std::nullopt);
    const double postProcessingStart = m_with.clock.uptime();
    logLine(QStringLiteral("⏱️ [Latency] Post-processing starting (+") + millisecondsSince(dictation.stopMoment)
            + QStringLiteral("ms after stop)"));
    QPointer<RecordingManager> self(this);
    m_with.textProcessor.process(text, result.detectedLanguage,
                                 [self, dictation, postProcessingStart](const QString& processed) {
                                     if (self)
                                         self->postProcessingDidFinish(processed, dictation, postProcessingStart);
                                 });
}

void RecordingManager::postProcessingDidFinish(const QString& text, const Dictation& dictation,
                                               double postProcessingStart)
{
    logLine(QStringLiteral("⏱️ [Latency] Post-processing complete (+") + millisecondsSince(dictation.stopMoment)
            + QStringLiteral("ms after stop, processing took ") + millisecondsSince(postProcessingStart)
            + QStringLiteral("ms)"));
    const Excerpt processed = excerpt(text);
    logLine(QStringLiteral("🎙️ [Flow] Processed text (") + QString::number(processed.count)
            + QStringLiteral(" chars): \"") + processed.head + QStringLiteral("\""));
    // The pipeline may finish on a network thread; QPointer is not safe there, the queued call is.
    QMetaObject::invokeMethod(
        this, [this, text, dictation] { finishDictation(text, dictation); }, Qt::QueuedConnection);
}

void RecordingManager::finishDictation(const QString& text, const Dictation& dictation)
{
    if (dictation.id != m_currentDictation)
        return;
    if (trimmed(text).isEmpty()) {
        logLine(QStringLiteral("🎙️ [Flow] ❌ EXIT: Empty transcription"));
        setState(State::idle);
        return;
    }
    if (isHallucination(text, dictation.prompt)) {
        logLine(QStringLiteral("🎙️ [Flow] ❌ EXIT: Hallucination detected (processed), discarding"));
        discardAsNoSpeech();
        return;
    }

    // The text may come long after the stop (a slow service, a keyring slow to give the token): pasted
    // now, it would go to whatever has the focus by then.
    if (m_with.workspace.frontmostWindow() == dictation.window) {
        m_textInserter.insertText(text);
        logLine(QStringLiteral("🎙️ [Flow] ✅ Text inserted + stats updated — TOTAL: ")
                + millisecondsSince(dictation.stopMoment) + QStringLiteral("ms"));
    } else {
        logLine(QStringLiteral("🎙️ [Flow] Not pasted: another window is in front since the stop; the text is in "
                               "the history"));
        setErrorMessage(QString::fromUtf8(windowChangedMessage));
    }
    m_with.history.add(text, dictation.durationSeconds);
    const int words = wordCount(text);
    if (words > 0 && m_with.isLoggedIn && m_with.isLoggedIn() && m_with.incrementStats)
        m_with.incrementStats(words);
    setState(State::idle);
}

void RecordingManager::discardAsNoSpeech()
{
    setErrorMessage(noSpeechDetected);
    setState(State::idle);
    const double now = m_with.clock.uptime();
    // Clears that ran long ago are only empty handles by now.
    std::erase_if(m_noSpeechClears, [now](const auto& clear) { return clear.first < now - 60.0; });
    m_noSpeechClears.emplace_back(now + noSpeechMessageSeconds,
                                  m_with.clock.schedule(noSpeechMessageSeconds, [this] { clearNoSpeechMessage(); }));
}

void RecordingManager::clearNoSpeechMessage()
{
    if (m_errorMessage == noSpeechDetected)
        setErrorMessage(std::nullopt);
}

void RecordingManager::cancelRecording()
{
    if (m_state != State::recording)
        return;
    if (const std::optional<QString> file = m_with.recorder.stopRecording())
        AudioRecorder::deleteRecording(*file);
    ++m_currentDictation;
    logLine(QStringLiteral("🎙️ [Flow] Recording cancelled by user"));
    m_with.sounds.play(QStringLiteral("Funk"));
    setState(State::idle);
}

void RecordingManager::setState(State next)
{
    // The context object drops the call when the manager is gone; from another thread it is posted
    // to the manager's thread like any other.
    QMetaObject::invokeMethod(
        this, [this, next] { applyState(next); }, Qt::QueuedConnection);
}

void RecordingManager::applyState(State next)
{
    m_state = next;
    emit stateChanged(next);
    if (onStateChange)
        onStateChange(next);
    m_with.overlay.updateState(next);
    if (next == State::recording)
        m_with.levelMeter.startMonitoring();
    else
        m_with.levelMeter.stopMonitoring();
}

void RecordingManager::setErrorMessage(const std::optional<QString>& message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

void RecordingManager::setErrorMessageLater(const QString& message)
{
    QMetaObject::invokeMethod(
        this, [this, message] { setErrorMessage(message); }, Qt::QueuedConnection);
}

QString RecordingManager::millisecondsSince(double moment) const
{
    return formatFixed((m_with.clock.uptime() - moment) * 1000.0, 0);
}
