#include "app/ShutDownDictation.h"

#include "engine/HotkeyListener.h"
#include "tests/engine/RecordingManagerTestRig.h"
#include "tests/support/FakeAudioInput.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeGlobalHotkey.h"
#include "tests/support/FakeKeyEventTap.h"
#include "tests/support/FakePermissions.h"

namespace {

using State = RecordingManager::State;

// A dictation on a fed microphone, with the hotkey listener wired to it as the program does.
class ShutDownDictationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        listener.onStartRecording = [this] { rig.manager.startRecording(); };
        listener.onStopRecording = [this] { rig.manager.stopRecording(); };
        listener.startFnKeyListening();
        listener.registerFallbackHotkey();
        ASSERT_TRUE(hotkey.grabbed);
    }
    void feed(double seconds)
    {
        input.feed(std::vector<float>(size_t(seconds * 48000) * 2, 0.01f));
        clock.advance(seconds);
    }
    void shutDown() { shutDownDictation(rig.manager, rig.recorder); }

    FakeAudioInput input;
    FakeClock clock;
    RecordingRig rig{input, clock, std::chrono::milliseconds(5000)};
    FakePermissions permissions;
    FakeKeyEventTap tap;
    FakeGlobalHotkey hotkey;
    HotkeyListener listener{{permissions, tap, hotkey, clock}};
};

} // namespace

TEST_F(ShutDownDictationTest, aRunningRecordingIsCancelledAndItsFileRemoved)
{
    hotkey.press();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.manager.state() == State::recording; }, 2000));
    feed(1.0);
    ASSERT_EQ(rig.recordingFiles().size(), 1);

    shutDown();
    spinOnce();
    EXPECT_EQ(rig.recordingFiles(), QStringList());
    EXPECT_FALSE(input.isCapturing());
    EXPECT_EQ(rig.manager.state(), State::idle);
    EXPECT_TRUE(rig.log.contains("🎙️ [Flow] Recording cancelled by user"));
}

TEST_F(ShutDownDictationTest, aRecordingStartedInTheSameTurnLeavesNoFile)
{
    rig.manager.startRecording(); // the state becomes recording only on the next turn
    ASSERT_EQ(rig.manager.state(), State::idle);
    ASSERT_EQ(rig.recordingFiles().size(), 1);

    shutDown();
    EXPECT_EQ(rig.recordingFiles(), QStringList());
    EXPECT_FALSE(input.isCapturing());
}

TEST_F(ShutDownDictationTest, theRecordingOfADictationBeingTranscribedIsRemoved)
{
    StandInService::Answer held;
    held.body = R"({"text":"hei"})";
    held.holdUntilReleased = true;
    rig.service.script("POST", "/api/transcribe", held);
    hotkey.press();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.manager.state() == State::recording; }, 2000));
    feed(1.0);
    hotkey.press();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.manager.state() == State::transcribing; }, 2000));
    ASSERT_EQ(rig.recordingFiles().size(), 1);

    shutDown();
    EXPECT_EQ(rig.recordingFiles(), QStringList());
    rig.service.release();
}

TEST_F(ShutDownDictationTest, nothingRecordingMeansNothingToCancel)
{
    shutDown();
    spinOnce();
    EXPECT_EQ(rig.recordingFiles(), QStringList());
    EXPECT_FALSE(rig.log.contains("🎙️ [Flow] Recording cancelled by user"));
    EXPECT_TRUE(rig.sounds.played().isEmpty());
}
