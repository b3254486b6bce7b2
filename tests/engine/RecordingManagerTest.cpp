#include "engine/RecordingManager.h"

#include "tests/engine/RecordingManagerTestRig.h"
#include "tests/support/FakeAudioInput.h"
#include "tests/support/FakeClock.h"
#include "tests/support/QtPrinters.h"

#include <QSignalSpy>
#include <QThread>

#include <random>

namespace {

using State = RecordingManager::State;

const QString prompt = QStringLiteral("Grafana, Kubernetes, Terraform");

// The recorder on a fed microphone and a clock the test moves: durations are exact.
class RecordingManagerTest : public testing::Test
{
protected:
    void SetUp() override { rig.replyText("hei på deg"); }

    // Starts, feeds `seconds` of quiet sound, and stops.
    void record(double seconds)
    {
        rig.manager.startRecording();
        spinOnce();
        ASSERT_EQ(rig.manager.state(), State::recording);
        input.feed(std::vector<float>(size_t(seconds * 48000) * 2, 0.01f));
        clock.advance(seconds);
        from = rig.overlay.states.size();
        rig.manager.stopRecording();
    }
    void dictate(double seconds = 0.5)
    {
        record(seconds);
        ASSERT_TRUE(rig.waitForIdleAfterTranscribing(from));
    }
    bool logged(const QString& line) const { return rig.log.contains(line); }

    FakeAudioInput input;
    FakeClock clock;
    RecordingRig rig{input, clock, std::chrono::milliseconds(2000)};
    qsizetype from = 0;
};

} // namespace

TEST_F(RecordingManagerTest, oneDictationPastesStoresCountsAndLogsEveryStep)
{
    rig.token = "t";
    rig.workspace.frontmost = "Firefox";
    QList<State> callbacks;
    rig.manager.onStateChange = [&](State s) { callbacks.append(s); };
    rig.replyText("  to ord  og\\nen til  ");
    dictate(0.5);

    EXPECT_EQ(rig.manager.activeAppName(), "Firefox");
    ASSERT_EQ(rig.pastes.size(), 1);
    EXPECT_EQ(rig.pastes.at(0), "To ord og\nen til");
    ASSERT_EQ(rig.history.entries().size(), 1);
    EXPECT_EQ(rig.history.entries().at(0).text, rig.pastes.at(0));
    EXPECT_EQ(rig.history.entries().at(0).durationSeconds, 0.5);
    EXPECT_EQ(rig.increments, QList<int>{4}) << "the line break joins \"og\" and \"en\"";
    EXPECT_EQ(rig.sounds.played(), (QStringList{"Tink", "Pop"}));
    EXPECT_EQ(callbacks, (QList<State>{State::recording, State::transcribing, State::idle}));
    EXPECT_EQ(rig.overlay.states, callbacks);
    EXPECT_FALSE(rig.levels.isMonitoring());
    EXPECT_EQ(rig.manager.errorMessage(), std::nullopt);
    EXPECT_TRUE(rig.recordingFiles().isEmpty());
    // The dictated line break is logged as an escape, so the log keeps one line per entry.
    for (const char* line :
         {"🎙️ [Flow] Recording started", "🎙️ [Flow] Recording stopped — duration: 0.5s",
          "⏱️ [Latency] Upload starting (+0ms after stop)", "⏱️ [Latency] Whisper complete (+0ms after stop)",
          "🎙️ [Flow] Server returned text (21 chars, lang: no): \"  to ord  og\\u000aen til  \"",
          "⏱️ [Latency] Post-processing starting (+0ms after stop)",
          "⏱️ [Latency] Post-processing complete (+0ms after stop, processing took 0ms)",
          "🎙️ [Flow] Processed text (16 chars): \"To ord og\\u000aen til\"",
          "🎙️ [Flow] ✅ Text inserted + stats updated — TOTAL: 0ms"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(logged(QString::fromUtf8(line)));
    }
}

TEST_F(RecordingManagerTest, meterRunsOnlyWhileRecording)
{
    rig.manager.startRecording();
    EXPECT_FALSE(rig.levels.isMonitoring()) << "the state is applied on the next turn";
    spinOnce();
    EXPECT_TRUE(rig.levels.isMonitoring());
    rig.manager.cancelRecording();
    spinOnce();
    EXPECT_FALSE(rig.levels.isMonitoring());
}

TEST_F(RecordingManagerTest, signedOutUserGetsPasteAndHistoryButNoIncrement)
{
    dictate();
    EXPECT_EQ(rig.pastes.size(), 1);
    EXPECT_EQ(rig.history.entries().size(), 1);
    EXPECT_TRUE(rig.increments.isEmpty());
}

TEST_F(RecordingManagerTest, unknownFrontmostApplicationIsNamedApp)
{
    for (const std::optional<QString>& name : {std::optional<QString>(), std::optional<QString>("")}) {
        rig.workspace.frontmost = name;
        rig.manager.startRecording();
        EXPECT_EQ(rig.manager.activeAppName(), "App");
        rig.manager.cancelRecording(); // still idle to the guard: nothing
        spinOnce();
        rig.manager.cancelRecording();
        spinOnce();
    }
}

// 0.3 s is no exact double, so the boundary is checked a nanosecond on either side.
TEST_F(RecordingManagerTest, recordingsBelowThreeTenthsAreDiscardedAndThreeTenthsIsUploaded)
{
    record(0.3 - 1e-9);
    spinOnce();
    EXPECT_TRUE(logged("🎙️ [Flow] Recording stopped — duration: 0.3s"));
    EXPECT_TRUE(logged("🎙️ [Flow] Recording too short, discarding"));
    EXPECT_EQ(rig.sounds.played(), (QStringList{"Tink", "Pop"}));
    EXPECT_EQ(rig.manager.state(), State::idle);
    EXPECT_EQ(rig.manager.errorMessage(), std::nullopt);
    EXPECT_EQ(rig.client.calls, 0);
    EXPECT_TRUE(rig.recordingFiles().isEmpty());

    dictate(0.3 + 1e-9);
    EXPECT_EQ(rig.client.calls, 1);
    EXPECT_EQ(rig.pastes.size(), 1);
}

TEST_F(RecordingManagerTest, guardsReadTheStateOnlyLogging)
{
    rig.manager.stopRecording();
    EXPECT_TRUE(logged("🎙️ [Flow] Can't stop — state is idle"));
    rig.manager.cancelRecording();

    StandInService::Answer held;
    held.holdUntilReleased = true;
    held.body = R"({"text":"hei"})";
    rig.service.script("POST", "/api/transcribe", held);
    record(0.5);
    spinOnce();
    ASSERT_EQ(rig.manager.state(), State::transcribing);
    const QStringList before = rig.log.lines();
    rig.manager.startRecording();
    rig.manager.stopRecording();
    rig.manager.cancelRecording();
    const QStringList after = rig.log.lines().mid(before.size());
    EXPECT_EQ(after,
              (QStringList{"🎙️ [Flow] Can't start — state is transcribing",
                           "🎙️ [Flow] Can't stop — state is transcribing"}));
    EXPECT_EQ(rig.sounds.played(), (QStringList{"Tink", "Pop"}));
    rig.service.release();
    ASSERT_TRUE(rig.waitForIdleAfterTranscribing(from));
    EXPECT_EQ(rig.pastes, QStringList{"Hei"});

    rig.manager.startRecording();
    spinOnce();
    rig.manager.startRecording();
    EXPECT_TRUE(logged("🎙️ [Flow] Can't start — state is recording"));
    rig.manager.cancelRecording();
    spinOnce();
}

TEST_F(RecordingManagerTest, cancelThrowsTheRecordingAway)
{
    rig.manager.startRecording();
    spinOnce();
    input.feed(std::vector<float>(9600, 0.01f));
    rig.manager.cancelRecording();
    spinOnce();
    EXPECT_TRUE(logged("🎙️ [Flow] Recording cancelled by user"));
    EXPECT_EQ(rig.sounds.played(), (QStringList{"Tink", "Funk"}));
    EXPECT_EQ(rig.manager.state(), State::idle);
    EXPECT_TRUE(rig.recordingFiles().isEmpty());
    EXPECT_EQ(rig.client.calls, 0);
}

TEST_F(RecordingManagerTest, aReplyAfterACancelInTheSameTurnIsDropped)
{
    record(0.5);
    rig.manager.cancelRecording(); // the guard still sees `recording`
    ASSERT_TRUE(rig.service.waitForRequests(1));
    QTest::qWait(50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.service.answeredCount() == 1; }));
    QTest::qWait(50);
    EXPECT_EQ(rig.manager.state(), State::idle);
    EXPECT_TRUE(rig.pastes.isEmpty());
    EXPECT_TRUE(rig.history.entries().isEmpty());
    EXPECT_TRUE(rig.recordingFiles().isEmpty());
}

TEST_F(RecordingManagerTest, permission)
{
    rig.microphone.current = MicrophoneAccess::Status::denied;
    rig.manager.startRecording();
    EXPECT_EQ(rig.manager.errorMessage(), std::nullopt) << "set on the main queue";
    spinOnce();
    EXPECT_EQ(rig.manager.errorMessage(),
              "No microphone is available. Check that the sound server runs and that a microphone is connected and chosen "
              "as the input device in your "
              "sound settings.");
    EXPECT_EQ(rig.manager.state(), State::idle);
    EXPECT_TRUE(rig.sounds.played().isEmpty());
    EXPECT_TRUE(rig.log.lines().filter("[Flow]").isEmpty());

    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted);
        rig.microphone.current = MicrophoneAccess::Status::notDetermined;
        rig.manager.startRecording();
        EXPECT_EQ(rig.microphone.requests, granted ? 2 : 1);
        rig.microphone.answer(granted);
        spinOnce();
        spinOnce();
        EXPECT_EQ(rig.manager.state(), granted ? State::recording : State::idle);
    }
    EXPECT_EQ(rig.manager.errorMessage(), std::nullopt) << "a started recording clears the message";
    rig.manager.cancelRecording();
    spinOnce();
}

TEST_F(RecordingManagerTest, captureFailureIsShownAndTheStateStaysIdle)
{
    input.openError = AudioInput::Error{AudioInput::Error::Code::noDefaultSource, "No input device."};
    rig.manager.startRecording();
    spinOnce();
    EXPECT_TRUE(logged("🎙️ [Flow] Failed to start recording: No input device."));
    EXPECT_EQ(rig.manager.errorMessage(), "Failed to start recording: No input device.");
    EXPECT_EQ(rig.manager.state(), State::idle);
    EXPECT_TRUE(rig.sounds.played().isEmpty());
}

TEST_F(RecordingManagerTest, aMicrophoneLostMidRecordingEndsItThereAndWhatWasCapturedGoesOn)
{
    const QString lost = QStringLiteral("The microphone was lost, so the recording ended there. Check that a "
                                        "microphone is connected and chosen as the input device in your sound "
                                        "settings.");
    struct Case
    {
        const char* name;
        double seconds; // captured before the microphone went away
        int status;
        QByteArray body;
        QStringList pastes;
        std::optional<QString> message;
    } cases[] = {
        {"transcribed", 1.5, 200, R"({"text":"hei på deg"})", {"Hei på deg"}, lost},
        {"failed", 1.5, 500, R"({"error":"boom"})", {}, "Server error 500: boom"},
        {"tooShort", 0.1, 200, R"({"text":"hei"})", {}, lost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.pastes.clear();
        rig.reply(c.body, c.status);
        const int uploads = rig.client.calls;
        rig.manager.startRecording();
        spinOnce();
        input.feed(std::vector<float>(size_t(c.seconds * 48000) * 2, 0.01f));
        clock.advance(c.seconds);
        from = rig.overlay.states.size();
        input.end();
        if (c.seconds >= RecordingManager::minimumDuration)
            ASSERT_TRUE(rig.waitForIdleAfterTranscribing(from));
        else
            ASSERT_TRUE(QTest::qWaitFor([&] { return rig.manager.state() == State::idle; }));
        clock.advance(3.0); // the user goes on speaking, unheard

        EXPECT_TRUE(logged("🎙️ [Flow] Microphone lost — the recording ends here"));
        EXPECT_TRUE(logged("🎙️ [Flow] Recording stopped — duration: " + QString::number(c.seconds, 'f', 1) + "s"));
        EXPECT_EQ(rig.manager.state(), State::idle);
        EXPECT_EQ(rig.manager.errorMessage(), c.message);
        EXPECT_EQ(rig.pastes, c.pastes);
        EXPECT_TRUE(rig.recordingFiles().isEmpty());
        if (c.seconds >= RecordingManager::minimumDuration) {
            ASSERT_EQ(rig.client.calls, uploads + 1);
            const QList<StandInService::Request> requests = rig.service.requests("POST", "/api/transcribe");
            const StandInService::FormPart* audio = requests.last().formPart("audio");
            ASSERT_NE(audio, nullptr);
            EXPECT_EQ(audio->content.size(), 44 + qsizetype(c.seconds * 32000)) << "what was captured, all of it";
        } else {
            EXPECT_EQ(rig.client.calls, uploads);
        }
        // The user's own stop comes later and finds nothing to stop.
        rig.manager.stopRecording();
        EXPECT_TRUE(logged("🎙️ [Flow] Can't stop — state is idle"));
    }
    ASSERT_EQ(rig.history.entries().size(), 1);
    EXPECT_EQ(rig.history.entries().at(0).durationSeconds, 1.5);

    dictate(); // the next recording runs as ever
    EXPECT_EQ(rig.manager.errorMessage(), std::nullopt);
    EXPECT_EQ(rig.pastes.size(), 1);
}

TEST_F(RecordingManagerTest, outcomesOfTheReply)
{
    rig.settings.setDictionaryWords({"Grafana", "Kubernetes", "Terraform"});
    rig.settings.setSnippets({{"1", "stakken", "Grafana Kubernetes Terraform"}});
    struct Case
    {
        const char* name;
        int status;
        QByteArray body;
        std::optional<QString> message; // after the reply (the start cleared the earlier one)
        const char* exitLine;
    } cases[] = {
        {"failure", 500, R"({"error":"boom"})", "Server error 500: boom",
         "🎙️ [Flow] ❌ EXIT: Transcription failed: Server error 500: boom"},
        {"blank", 200, R"({"text":" \n\t "})", std::nullopt, "🎙️ [Flow] ❌ EXIT: Empty transcription"},
        {"rawEcho", 200, R"({"text":"Grafana Kubernetes Terraform"})", "No speech detected",
         "🎙️ [Flow] ❌ EXIT: Hallucination detected (raw), discarding"},
        {"processedEcho", 200, R"({"text":"stakken"})", "No speech detected",
         "🎙️ [Flow] ❌ EXIT: Hallucination detected (processed), discarding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.reply(c.body, c.status);
        dictate();
        EXPECT_TRUE(logged(QString::fromUtf8(c.exitLine)));
        EXPECT_EQ(rig.manager.errorMessage(), c.message);
        EXPECT_TRUE(rig.pastes.isEmpty());
        EXPECT_TRUE(rig.history.entries().isEmpty());
        EXPECT_TRUE(rig.recordingFiles().isEmpty());
        clock.advance(5);
    }
}

TEST_F(RecordingManagerTest, noSpeechMessageClearsTwoSecondsAfterEachDiscard)
{
    rig.settings.setDictionaryWords({"Grafana", "Kubernetes", "Terraform"});
    rig.replyText("Grafana Kubernetes Terraform");
    dictate();
    ASSERT_EQ(rig.manager.errorMessage(), "No speech detected");
    clock.advance(0.5); // and 0.5 s of recording: the second discard comes 1 s after the first
    dictate();
    clock.advance(0.99);
    EXPECT_EQ(rig.manager.errorMessage(), "No speech detected");
    clock.advance(0.02); // the first timer finds the second message
    EXPECT_EQ(rig.manager.errorMessage(), std::nullopt);

    dictate();
    rig.microphone.current = MicrophoneAccess::Status::denied;
    rig.manager.startRecording();
    spinOnce();
    clock.advance(2.5);
    EXPECT_EQ(rig.manager.errorMessage(),
              "No microphone is available. Check that the sound server runs and that a microphone is connected and chosen "
              "as the input device in your "
              "sound settings.")
        << "another message stays";
}

TEST(RecordingManagerWords, countsPiecesBetweenSpaces)
{
    const struct
    {
        const char* text;
        int words;
    } cases[] = {{"to ord\ntre", 2}, {"   to    ord   ", 2}, {"", 0}, {"   ", 0}, {"én", 1}, {"a\tb c", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RecordingManager::wordCount(QString::fromUtf8(c.text)), c.words);
    }
}

TEST_F(RecordingManagerTest, stateIsSetOnTheNextTurnFromAnyThread)
{
    QSignalSpy changed(&rig.manager, &RecordingManager::stateChanged);
    rig.manager.setState(State::transcribing);
    EXPECT_EQ(rig.manager.state(), State::idle);
    spinOnce();
    EXPECT_EQ(rig.manager.state(), State::transcribing);

    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back(QThread::create([this] {
            for (int n = 0; n < 100; ++n)
                rig.manager.setState(n % 2 ? State::idle : State::recording);
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();
    spinOnce();
    EXPECT_EQ(changed.count(), 1 + 800);
    EXPECT_EQ(rig.manager.state(), State::idle);
    EXPECT_EQ(rig.overlay.states.size(), 801);
}

TEST_F(RecordingManagerTest, hammeredInRandomOrderEndsIdleWithNoFileAndOneEndPerUpload)
{
    std::mt19937 random(20240611);
    rig.replyText("hei");
    for (int i = 0; i < 1000; ++i) {
        switch (random() % 3) {
        case 0:
            rig.manager.startRecording();
            break;
        case 1:
            input.feed(std::vector<float>(4800 * 2, 0.01f));
            clock.advance((random() % 4) * 0.15);
            rig.manager.stopRecording();
            break;
        case 2:
            rig.manager.cancelRecording();
            break;
        }
        if (random() % 2)
            spinOnce();
        if (random() % 50 == 0)
            QTest::qWait(int(random() % 20));
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (rig.manager.state() == State::recording)
                rig.manager.cancelRecording();
            return rig.manager.state() == State::idle && rig.service.answeredCount() == rig.client.calls
                && rig.recordingFiles().isEmpty();
        },
        20000));
    QTest::qWait(100);
    EXPECT_EQ(rig.manager.state(), State::idle);
    EXPECT_FALSE(rig.recorder.isRecording());
    EXPECT_TRUE(rig.recordingFiles().isEmpty());
    EXPECT_GT(rig.client.calls, 0);
    EXPECT_LE(rig.pastes.size(), rig.client.calls);
    EXPECT_EQ(rig.history.entries().size(), std::min<qsizetype>(rig.pastes.size(), HistoryStore::maxEntries));
    EXPECT_EQ(rig.log.lines().filter("Text inserted").size(), rig.pastes.size());
    EXPECT_EQ(rig.log.lines().filter("Whisper complete").size(), rig.client.calls) << "one end per upload";
}

// The token may come late from the keyring (and the service may be slow): the text goes only to the
// window that was in front at the stop, and is kept in the history when another one is by then.
TEST_F(RecordingManagerTest, aLateTextIsPastedOnlyIntoTheWindowInFrontAtTheStop)
{
    const struct
    {
        const char* name;
        std::optional<quint64> windowAtTheEnd;
        bool pasted;
    } cases[] = {
        {"theSameWindow", 1, true},
        {"anotherWindow", 2, false},
        {"noWindow", std::nullopt, false},
    };
    rig.token = "t";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.workspace.window = 1;
        rig.tokenHeld = true;
        const qsizetype requests = rig.service.requests().size();
        const qsizetype pastes = rig.pastes.size();
        record(0.5);
        QTest::qWait(50);
        ASSERT_EQ(rig.manager.state(), State::transcribing);
        EXPECT_EQ(rig.service.requests().size(), requests); // waiting for the token
        rig.workspace.window = c.windowAtTheEnd;
        rig.releaseToken();
        ASSERT_TRUE(rig.waitForIdleAfterTranscribing(from));
        ASSERT_EQ(rig.service.requests().size(), requests + 1);
        EXPECT_EQ(rig.service.requests().last().header("Authorization"), QByteArray("Bearer t"));
        EXPECT_EQ(rig.pastes.size(), pastes + (c.pasted ? 1 : 0));
        EXPECT_EQ(rig.history.entries().at(0).text, "Hei på deg");
        EXPECT_EQ(rig.manager.errorMessage(),
                  c.pasted ? std::nullopt : std::optional(QString::fromUtf8(RecordingManager::windowChangedMessage)));
        EXPECT_EQ(
            logged("🎙️ [Flow] Not pasted: another window is in front since the stop; the text is in the history"),
            !c.pasted);
    }
}
