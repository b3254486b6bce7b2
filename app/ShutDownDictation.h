#pragma once

class AudioRecorder;
class RecordingManager;

// What quitting does to dictation, on the main thread, before the keys are given back: a recording
// that still runs is cancelled, so no recording file is left behind; the recording of a dictation still
// being transcribed is deleted too. Touches no display.
void shutDownDictation(RecordingManager& manager, AudioRecorder& recorder);
