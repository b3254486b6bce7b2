#pragma once

#include "engine/AudioLevelProvider.h"
#include "engine/AudioRecorder.h"
#include "engine/HistoryStore.h"
#include "engine/Log.h"
#include "engine/RecordingManager.h"
#include "engine/Settings.h"
#include "engine/TextProcessor.h"
#include "engine/TranscriptionClient.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FakeKeystrokeSender.h"
#include "tests/support/FakeMicrophoneAccess.h"
#include "tests/support/FakePasteboard.h"
#include "tests/support/FakeRecordingOverlay.h"
#include "tests/support/FakeSystemSound.h"
#include "tests/support/FakeWorkspace.h"
#include "tests/support/StandInService.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTest>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

// A transcription client that can shrink the recording before the real upload, as a recording of
// that size would be.
class SizingTranscriptionClient final : public TranscriptionClient
{
public:
    using TranscriptionClient::TranscriptionClient;
    void transcribe(const QUrl& fileURL, const TranscriptionOptions& options, Completion completion) override
    {
        ++calls;
        if (truncateTo) {
            QFile file(fileURL.toLocalFile());
            EXPECT_TRUE(file.resize(*truncateTo));
        }
        TranscriptionClient::transcribe(fileURL, options, std::move(completion));
    }
    std::optional<qint64> truncateTo;
    int calls = 0;
};

// Everything a RecordingManager works with: the real recorder on `input`, the real client against a
// stand-in service (on `link`), the real pipeline and history, an in-memory clipboard and key stroke recorder.
struct RecordingRig
{
    RecordingRig(AudioInput& input, Clock& clock, std::chrono::milliseconds timeout = std::chrono::seconds(10),
                 MicrophoneAccess* realMicrophone = nullptr, StandInService::Link link = StandInService::Link::loopback)
        : service(link)
        , standard(Defaults::standardDomain, dir.filePath("config"))
        , keyboard(Defaults::hiToolboxDomain, dir.filePath("config"))
        , settings(standard, keyboard)
        , recorder(input, recordingsPath())
        , levels(recorder)
        , client(TranscriptionClient::Collaborators{
              settings, [this]() -> QNetworkAccessManager& { return network; },
              [this](QObject* context, TranscriptionClient::TokenUse use) { giveToken(context, use); },
              service.baseUrl(), timeout})
        , processor(settings)
        , history(settings)
        , manager({realMicrophone ? *realMicrophone : microphone, workspace, recorder, levels, client, processor,
                   pasteboard, primarySelection, keystrokes, history, settings, sounds, overlay, clock,
                   [this] { return token.has_value(); },
                   [this](int words) {
                       increments.append(words);
                       if (onIncrement)
                           onIncrement(words);
                   }})
    {
        // What the target application would paste: the clipboard at the moment of the key stroke.
        keystrokes.onPaste = [this] { pastes.append(QString::fromUtf8(pasteboard.items().value(0).data)); };
    }

    QString recordingsPath()
    {
        QDir(dir.path()).mkpath("recordings");
        return dir.filePath("recordings");
    }
    QStringList recordingFiles() { return QDir(dir.filePath("recordings")).entryList(QDir::Files); }

    // While `tokenHeld`, uploads wait for releaseToken(): a keyring that has not answered yet.
    void giveToken(QObject* context, const TranscriptionClient::TokenUse& use)
    {
        if (tokenHeld)
            heldTokenUses.emplace_back(context, use);
        else
            use(token);
    }
    void releaseToken()
    {
        tokenHeld = false;
        for (auto& [context, use] : std::exchange(heldTokenUses, {})) {
            if (context)
                use(token);
        }
    }

    void reply(const QByteArray& body, int status = 200)
    {
        StandInService::Answer answer;
        answer.status = status;
        answer.body = body;
        service.script("POST", "/api/transcribe", answer);
    }
    void replyText(const QString& text) { reply(R"({"text":")" + text.toUtf8() + R"(","detectedLanguage":"no"})"); }

    // Waits until the state machine has left `transcribing` for idle and nothing more is queued.
    [[nodiscard]] bool waitForIdleAfterTranscribing(qsizetype fromState = 0, int timeoutMs = 10000)
    {
        return QTest::qWaitFor(
            [&] {
                const QList<RecordingManager::State> seen = overlay.states.mid(fromState);
                return seen.contains(RecordingManager::State::transcribing)
                    && seen.last() == RecordingManager::State::idle && manager.state() == RecordingManager::State::idle;
            },
            timeoutMs);
    }

    LogCapture log;
    TempDir dir;
    StandInService service;
    QNetworkAccessManager network;
    Defaults standard;
    Defaults keyboard;
    Settings settings;
    AudioRecorder recorder;
    AudioLevelProvider levels;
    SizingTranscriptionClient client;
    TextProcessor processor;
    HistoryStore history;
    FakeMicrophoneAccess microphone;
    FakeWorkspace workspace;
    FakePasteboard pasteboard;
    FakePasteboard primarySelection;
    FakeKeystrokeSender keystrokes;
    FakeSystemSound sounds;
    FakeRecordingOverlay overlay;
    std::optional<QString> token;
    bool tokenHeld = false;
    std::vector<std::pair<QPointer<QObject>, TranscriptionClient::TokenUse>> heldTokenUses;
    QList<int> increments;
    std::function<void(int)> onIncrement; // e.g. the real usage sync
    QStringList pastes;
    RecordingManager manager; // last: destroyed first, before what it uses
};
