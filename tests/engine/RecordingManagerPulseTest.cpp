#include "engine/RecordingManager.h"

#include "account/SyncManager.h"
#include "platform/pulse/PulseAudioInput.h"
#include "platform/pulse/PulseMicrophoneAccess.h"
#include "platform/qt/QtClock.h"
#include "tests/engine/RecordingManagerTestRig.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPulseServer.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

// Whole dictations on the private audio server, whose default microphone speaks, against the
// stand-in service with the segments of a network path; the usage increment goes through the real sync layer.

namespace {

using State = RecordingManager::State;

class RecordingManagerOnPulse : public testing::Test
{
protected:
    void SetUp() override
    {
        VUMO_REQUIRE_TEST_PULSE_SERVER();
        input = std::make_unique<PulseAudioInput>(PulseOptions{TestPulseServer::address(), {}});
        microphone = std::make_unique<PulseMicrophoneAccess>(PulseOptions{TestPulseServer::address(), {}});
        rig = std::make_unique<RecordingRig>(*input, clock, std::chrono::milliseconds(1500), microphone.get(),
                                             StandInService::Link::ethernet);
        sync = std::make_unique<SyncManager>(SyncManager::Collaborators{
            rig->settings, rig->history, [this]() -> QNetworkAccessManager& { return network; },
            [this] { return rig->token; }, [this] { return rig->token.has_value(); }, rig->service.baseUrl()});
        rig->onIncrement = [this](int words) { sync->incrementStats(words); };
        StandInService::Answer counted;
        counted.body = R"({"totalWords":10})";
        rig->service.script("POST", SyncManager::statsIncrementPath, counted);
    }

    // Start, record for `ms` of real time, stop, and wait for the end.
    void dictate(int ms)
    {
        const qsizetype from = rig->overlay.states.size();
        rig->manager.startRecording();
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig->manager.state() == State::recording; }, 2000));
        QTest::qWait(ms);
        rig->manager.stopRecording();
        if (ms < 300) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return rig->manager.state() == State::idle; }, 2000));
            return;
        }
        ASSERT_TRUE(rig->waitForIdleAfterTranscribing(from));
    }
    QList<StandInService::Request> increments() const
    {
        return rig->service.requests("POST", SyncManager::statsIncrementPath);
    }

    QtClock clock;
    QNetworkAccessManager network;
    std::unique_ptr<PulseAudioInput> input;
    std::unique_ptr<PulseMicrophoneAccess> microphone;
    std::unique_ptr<RecordingRig> rig;
    std::unique_ptr<SyncManager> sync;
};

} // namespace

TEST_F(RecordingManagerOnPulse, spokenDictationIsPastedKeptAndCounted)
{
    for (const bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn);
        rig->token = signedIn ? std::optional<QString>("session-1") : std::nullopt;
        rig->pastes.clear();
        rig->replyText("dette er en prøve på diktering");
        dictate(1200);

        ASSERT_EQ(rig->pastes.size(), 1);
        EXPECT_EQ(rig->pastes.at(0), "Dette er en prøve på diktering");
        EXPECT_EQ(rig->history.entries().at(0).text, rig->pastes.at(0));
        EXPECT_NEAR(rig->history.entries().at(0).durationSeconds.value_or(0), 1.2, 0.15);
        EXPECT_EQ(rig->manager.errorMessage(), std::nullopt);
        EXPECT_TRUE(rig->recordingFiles().isEmpty());

        const QList<StandInService::Request> uploads = rig->service.requests("POST", "/api/transcribe");
        ASSERT_FALSE(uploads.isEmpty());
        const StandInService::FormPart* audio = uploads.last().formPart("audio");
        ASSERT_NE(audio, nullptr);
        EXPECT_NEAR(double(audio->content.size() - 44) / 32000.0, 1.2, 0.15) << "16 kHz 16-bit mono";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return increments().size() == 1; }, 5000));
    QTest::qWait(100);
    ASSERT_EQ(increments().size(), 1) << "none while signed out";
    EXPECT_EQ(QJsonDocument::fromJson(increments().at(0).body).object().value("words").toInt(), 6);
    EXPECT_EQ(increments().at(0).header("Authorization"), "Bearer session-1");
}

TEST_F(RecordingManagerOnPulse, everyOutcomeLeavesNoRecordingBehind)
{
    rig->token = "session-1";
    rig->settings.setDictionaryWords({"Grafana", "Kubernetes", "Terraform"});
    struct Case
    {
        const char* name;
        int recordMs;
        std::optional<qint64> fileBytes;
        StandInService::Answer answer;
        std::optional<QString> message;
        const char* line;
    };
    StandInService::Answer slow;
    slow.delay = std::chrono::milliseconds(3000);
    slow.body = R"({"text":"for sent"})";
    const Case cases[] = {
        {"tooShort", 100, {}, {}, std::nullopt, "🎙️ [Flow] Recording too short, discarding"},
        {"tinyFile",
         500,
         999,
         {},
         "Recording too short",
         "🎙️ [Flow] ❌ EXIT: Transcription failed: Recording too short"},
        {"hallucinated",
         500,
         {},
         {.body = R"({"text":"Grafana, Kubernetes og Terraform"})"},
         "No speech detected",
         "🎙️ [Flow] ❌ EXIT: Hallucination detected (raw), discarding"},
        {"empty", 500, {}, {.body = R"({"text":""})"}, std::nullopt, "🎙️ [Flow] ❌ EXIT: Empty transcription"},
        {"status500",
         500,
         {},
         {.status = 500, .body = R"({"error":"boom"})"},
         "Server error 500: boom",
         "🎙️ [Flow] ❌ EXIT: Transcription failed: Server error 500: boom"},
        {"timeout",
         500,
         {},
         slow,
         "Request timed out",
         "🎙️ [Flow] ❌ EXIT: Transcription failed: Request timed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig->service.script("POST", "/api/transcribe", c.answer);
        rig->client.truncateTo = c.fileBytes;
        dictate(c.recordMs);
        EXPECT_TRUE(rig->log.contains(QString::fromUtf8(c.line)));
        EXPECT_EQ(rig->manager.errorMessage(), c.message);
        EXPECT_EQ(rig->manager.state(), State::idle);
        EXPECT_TRUE(rig->pastes.isEmpty());
        EXPECT_TRUE(rig->history.entries().isEmpty());
        EXPECT_TRUE(rig->recordingFiles().isEmpty());
    }
    EXPECT_TRUE(increments().isEmpty());
}

// The microphone's source, or the connection to the audio server, goes away during a dictation: the
// dictation ends there, and what was captured is transcribed and pasted as at a stop. The server is
// lost as when it is killed, by unloading the socket the recorder reached it through.
TEST(RecordingManagerLosingPulse, theDictationEndsWhereTheMicrophoneWasLost)
{
    VUMO_REQUIRE_TEST_PULSE_SERVER();
    for (const bool serverGone : {false, true}) {
        SCOPED_TRACE(serverGone ? "serverGone" : "sourceUnloaded");
        TempDir dir;
        const QString socket = dir.filePath("native");
        const QString source = QStringLiteral("vumo_lost_%1").arg(QCoreApplication::applicationPid());
        const std::optional<QString> module = TestPulseServer::pactl(
            serverGone ? QStringList{"load-module", "module-native-protocol-unix", "socket=" + socket, "auth-anonymous=1"}
                       : QStringList{"load-module", "module-remap-source", "source_name=" + source,
                                     "master=vumo_speaker.monitor"});
        ASSERT_TRUE(module && !module->isEmpty());
        PulseAudioInput input(serverGone ? PulseOptions{"unix:" + socket.toUtf8(), {}}
                                         : PulseOptions{TestPulseServer::address(), source.toUtf8()});
        QtClock clock;
        RecordingRig rig(input, clock);
        rig.replyText("dette er en prøve");
        rig.manager.startRecording();
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.manager.state() == State::recording; }, 2000));
        // Half a second of audio in the file.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(*rig.recorder.recordingURL()).size() > 44 + 16000; },
                                    5000));
        ASSERT_TRUE(TestPulseServer::pactl({"unload-module", *module}));

        ASSERT_TRUE(rig.waitForIdleAfterTranscribing(0, 5000)) << "the panel would go on recording";
        EXPECT_TRUE(rig.log.contains("🎙️ [Flow] Microphone lost — the recording ends here"));
        EXPECT_EQ(rig.manager.errorMessage(),
                  "The microphone was lost, so the recording ended there. Check that a microphone is connected and "
                  "chosen as the input device in your sound settings.");
        EXPECT_EQ(rig.pastes, QStringList{"Dette er en prøve"});
        EXPECT_TRUE(rig.recordingFiles().isEmpty());
        // The duration logged and kept is that of the audio uploaded.
        const QString stopped = rig.log.lines().filter("🎙️ [Flow] Recording stopped — duration: ").value(0);
        const double logged = stopped.section(QStringLiteral(": "), 1).chopped(1).toDouble();
        EXPECT_GE(logged, 0.5) << stopped.toStdString();
        const QList<StandInService::Request> uploads = rig.service.requests("POST", "/api/transcribe");
        ASSERT_EQ(uploads.size(), 1);
        const StandInService::FormPart* audio = uploads.at(0).formPart("audio");
        ASSERT_NE(audio, nullptr);
        EXPECT_NEAR(double(audio->content.size() - 44) / 32000.0, logged, 0.15) << "16 kHz 16-bit mono";
    }
}
