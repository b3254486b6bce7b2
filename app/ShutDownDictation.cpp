#include "app/ShutDownDictation.h"

#include "engine/AudioRecorder.h"
#include "engine/RecordingManager.h"

void shutDownDictation(RecordingManager& manager, AudioRecorder& recorder)
{
    manager.cancelRecording();
    // The state follows a start on the next turn of the loop, so a capture begun in this turn is not
    // seen as recording yet: stop it at the recorder.
    recorder.stopRecording();
    if (const auto file = recorder.recordingURL())
        AudioRecorder::deleteRecording(*file);
}
