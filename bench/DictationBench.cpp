// The client's own latency of one dictation: from the stop call to the paste key stroke, with a
// stand-in service on loopback that answers at once and no rewriting. The stand-in offers the segment
// size of an Ethernet path: on loopback's 64 KiB segments the upload would wait for delayed ACKs, which
// no network shows. Goal: under 5 ms median for 3 s of audio. Split into stop to upload
// (the transcription call), upload to reply (the reply handed to the state machine) and reply to
// paste. The recording is fed through a microphone of known length, so 30 s of audio takes no 30 s.
// Prints medians in milliseconds; the 0.4 s clipboard restore comes after the paste and is not counted.
#include "bench/Figures.h"
#include "engine/AudioLevelProvider.h"
#include "engine/AudioRecorder.h"
#include "engine/HistoryStore.h"
#include "engine/Log.h"
#include "engine/RecordingManager.h"
#include "engine/RecordingOverlay.h"
#include "engine/Settings.h"
#include "engine/TextProcessor.h"
#include "engine/TranscriptionClient.h"
#include "platform/Defaults.h"
#include "tests/support/FakeAudioInput.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeKeystrokeSender.h"
#include "tests/support/FakeMicrophoneAccess.h"
#include "tests/support/FakePasteboard.h"
#include "tests/support/FakeRecordingOverlay.h"
#include "tests/support/FakeSystemSound.h"
#include "tests/support/FakeWorkspace.h"
#include "tests/support/StandInService.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Notes when the upload starts and when its reply comes back.
class TimedClient final : public TranscriptionClient
{
public:
    using TranscriptionClient::TranscriptionClient;
    void transcribe(const QUrl& fileURL, const TranscriptionOptions& options, Completion completion) override
    {
        uploadStarted = Clock::now();
        TranscriptionClient::transcribe(fileURL, options, [this, completion](const Outcome& outcome) {
            replied = Clock::now();
            completion(outcome);
        });
    }
    Clock::time_point uploadStarted;
    Clock::time_point replied;
};

// Runs the event loop until `done`. QTest::qWaitFor sleeps 10 ms between its looks, which would stall
// the network and the queued hops being measured; a loop that only looks every millisecond does not.
template <class Done> void waitOrExit(Done done, int timeoutMs = 5000)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(1);
    QTimer::singleShot(timeoutMs, &loop, [&] {
        std::fprintf(stderr, "a dictation did not finish\n");
        std::exit(1);
    });
    loop.exec();
}

struct Split
{
    std::vector<double> stopToUpload, uploadToReply, replyToPaste, total;
};

Split measure(double seconds, int runs)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("recordings");
    StandInService service(StandInService::Link::ethernet);
    StandInService::Answer answer;
    answer.body = R"({"text":"dette er en prøve på diktering, og teksten skal komme frem","detectedLanguage":"no"})";
    service.script("POST", "/api/transcribe", answer);

    Defaults standard(Defaults::standardDomain, dir.filePath("config"));
    Defaults keyboard(Defaults::hiToolboxDomain, dir.filePath("config"));
    Settings settings(standard, keyboard);
    FakeAudioInput input;
    AudioRecorder recorder(input, dir.filePath("recordings"));
    AudioLevelProvider levels(recorder);
    QNetworkAccessManager network;
    TimedClient client({settings, [&]() -> QNetworkAccessManager& { return network; },
                        [](QObject*, const TranscriptionClient::TokenUse& use) { use(QStringLiteral("bench-token")); },
                        service.baseUrl()});
    TextProcessor processor(settings); // no rewriter: the service steps are skipped
    HistoryStore history(settings);
    FakeMicrophoneAccess microphone;
    FakeWorkspace workspace;
    FakePasteboard pasteboard;
    FakePasteboard primarySelection;
    FakeKeystrokeSender keystrokes;
    FakeSystemSound sounds;
    FakeRecordingOverlay overlay;
    FakeClock clock;
    RecordingManager manager({microphone, workspace, recorder, levels, client, processor, pasteboard, primarySelection,
                              keystrokes, history, settings, sounds, overlay, clock, [] { return true; }, [](int) {}});
    Clock::time_point pasted;
    keystrokes.onPaste = [&] { pasted = Clock::now(); };

    // 48 kHz stereo, in 10 ms buffers as the audio server delivers them.
    const std::vector<float> buffer(480 * 2, 0.05f);
    Split split;
    for (int run = 0; run < runs + 1; ++run) { // the first run warms up and is not counted
        manager.startRecording();
        waitOrExit([&] { return manager.state() == RecordingManager::State::recording; });
        for (int i = 0; i < int(seconds * 100); ++i)
            input.feed(buffer);
        clock.advance(seconds);
        const int pastes = keystrokes.pastes;

        const Clock::time_point stopped = Clock::now();
        manager.stopRecording();
        waitOrExit([&] { return keystrokes.pastes > pastes; }, 10000);
        waitOrExit([&] { return manager.state() == RecordingManager::State::idle; });
        if (run == 0)
            continue;
        split.stopToUpload.push_back(ms(stopped, client.uploadStarted));
        split.uploadToReply.push_back(ms(client.uploadStarted, client.replied));
        split.replyToPaste.push_back(ms(client.replied, pasted));
        split.total.push_back(ms(stopped, pasted));
    }
    return split;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("VUMO_CONFIG_DIR", QByteArray("/nonexistent/vumo-bench"));
    // The engine's own log lines go to standard output as well; the figures come last.
    QStringList rows;
    for (const auto& [seconds, runs] : {std::pair{3.0, 40}, std::pair{30.0, 15}}) {
        const Split s = measure(seconds, runs);
        char row[200];
        std::snprintf(row, sizeof row, "%4.0f s of audio (%2d runs)  %12.2f  %13.2f  %12.2f  %11.2f", seconds, runs,
                      median(s.stopToUpload), median(s.uploadToReply), median(s.replyToPaste), median(s.total));
        rows.append(QString::fromLatin1(row));
    }
    std::printf("\nStand-in service on loopback with the segments of an Ethernet path (TCP_MAXSEG %d bytes); "
                "goal: stop->paste under 5 ms for 3 s of audio\n",
                StandInService::ethernetSegmentBytes);
    std::printf("median ms                 stop->upload  upload->reply  reply->paste  stop->paste\n");
    for (const QString& row : rows)
        std::printf("%s\n", row.toLatin1().constData());
    return 0;
}
