#pragma once

#include "engine/HintPrompt.h"
#include "engine/TextInserter.h"
#include "engine/TranscriptionClient.h"
#include "platform/Clock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AudioLevelProvider;
class AudioRecorder;
class HistoryStore;
class KeystrokeSender;
class MicrophoneAccess;
class Pasteboard;
class RecordingOverlay;
class Settings;
class SystemSound;
class TextProcessor;
class Workspace;

// Runs one dictation from start to finish and publishes where it stands: start checks the microphone
// and starts the capture; stop, or the capture's own end (the microphone lost), uploads the recording,
// screens the reply, runs the text pipeline, screens its result, pastes it (only when the window in
// front at the stop still is), adds it to the history and reports the word count. Main thread: start,
// stop, cancel and every published field. setState may be called from any thread.
class RecordingManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(QString activeAppName READ activeAppName NOTIFY activeAppNameChanged)

public:
    enum class State { idle, recording, transcribing };
    Q_ENUM(State)

    static constexpr double minimumDuration = 0.3; // seconds; shorter recordings are discarded
    static constexpr double noSpeechMessageSeconds = 2.0;
    static constexpr const char* windowChangedMessage
        = "Not pasted: another window came to the front. The text is in your history.";

    struct Collaborators
    {
        MicrophoneAccess& microphone;
        Workspace& workspace;
        AudioRecorder& recorder;
        AudioLevelProvider& levelMeter;
        TranscriptionClient& transcriptionClient;
        TextProcessor& textProcessor;
        Pasteboard& pasteboard; // with the three below, for the manager's own TextInserter
        Pasteboard& primarySelection;
        KeystrokeSender& keystrokes;
        HistoryStore& history;
        Settings& settings;
        SystemSound& sounds;
        RecordingOverlay& overlay;
        Clock& clock;
        std::function<bool()> isLoggedIn; // whether a user is signed in; none counts as signed out
        std::function<void(int words)> incrementStats; // adds to the usage totals
    };

    static RecordingManager& shared(); // app/SharedInstances.cpp
    explicit RecordingManager(Collaborators with, QObject* parent = nullptr);
    ~RecordingManager() override;

    virtual void startRecording();
    virtual void stopRecording();
    virtual void cancelRecording();
    // Puts back at once what the clipboard held before a paste whose restore is still due (at exit).
    void restorePasteboardNow() { m_textInserter.restorePendingNow(); }
    // Never changes the state at once: the change is applied on the next turn of this object's loop.
    virtual void setState(State next);

    State state() const { return m_state; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    QString activeAppName() const { return m_activeAppName; }

    // Called after every state change, on the main thread.
    std::function<void(State)> onStateChange;

    TranscriptionOptions makeTranscriptionOptions() const { return m_hintPrompt.makeTranscriptionOptions(); }
    std::optional<QString> buildHintPrompt(const QStringList& languages) const
    {
        return m_hintPrompt.buildHintPrompt(languages);
    }
    static bool isHallucination(const QString& text, const std::optional<QString>& prompt)
    {
        return HintPrompt::isHallucination(text, prompt);
    }

    static QString stateName(State state); // the case name: "idle", "recording", "transcribing"
    // Pieces between U+0020 spaces, empty pieces left out; line breaks do not separate words.
    static int wordCount(const QString& text);

signals:
    void stateChanged(RecordingManager::State state);
    void errorMessageChanged();
    void activeAppNameChanged();

private:
    // What one dictation carries from the stop to its end.
    struct Dictation
    {
        quint64 id = 0;
        double stopMoment = 0; // clock uptime
        QString file;
        std::optional<QString> prompt;
        double durationSeconds = 0;
        bool microphoneLost = false; // the capture ended by itself before the stop
        std::optional<quint64> window; // the one in front at the stop: the only one the text may go to
    };

    void beginRecording(bool permissionGranted);
    void captureDidEnd();
    void endRecording(bool microphoneLost);
    void transcriptionDidFinish(const TranscriptionClient::Outcome& outcome, const Dictation& dictation);
    void handleTranscriptionResult(const TranscriptionClient::Outcome& outcome, const Dictation& dictation);
    void postProcessingDidFinish(const QString& text, const Dictation& dictation, double postProcessingStart);
    void finishDictation(const QString& text, const Dictation& dictation);
    void discardAsNoSpeech();
    void clearNoSpeechMessage();
    void applyState(State next);
    void setErrorMessage(const std::optional<QString>& message);
    void setErrorMessageLater(const QString& message);
    QString millisecondsSince(double moment) const;
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }

    Collaborators m_with;
    HintPrompt m_hintPrompt;
    TextInserter m_textInserter;
    State m_state = State::idle;
    std::optional<QString> m_errorMessage;
    QString m_activeAppName;
    std::optional<double> m_recordingStartTime;
    // The dictation whose results may still act; a cancel or a new recording makes older ones stale.
    quint64 m_currentDictation = 0;
    // The 2.0 s clears still to run, with their due moments; each runs even when a later one is scheduled.
    std::vector<std::pair<double, std::unique_ptr<Clock::Item>>> m_noSpeechClears;
};
