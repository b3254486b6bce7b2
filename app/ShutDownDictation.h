#pragma once

class AudioRecorder;
class HotkeyListener;
class RecordingManager;

// What quitting does to dictation, on the main thread: the keys are given back, and a recording that
// still runs is cancelled, so no recording file is left behind; the recording of a dictation still
// being transcribed is deleted too.
void shutDownDictation(HotkeyListener& listener, RecordingManager& manager, AudioRecorder& recorder);
