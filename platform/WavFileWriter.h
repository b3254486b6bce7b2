#pragma once

#include <QString>

#include <memory>

// A 16 kHz mono WAV file of 16-bit little-endian integer samples, written from float frames.
// The file is new (an existing path or a symbolic link is refused) and readable by its owner only.
// Frames are gathered and reach the file in blocks of 0.25 s, the first ones at once; everything
// written is in the file once it is closed.
class WavFileWriter
{
public:
    static constexpr int sampleRate = 16000;
    static constexpr qsizetype blockFrames = sampleRate / 4;

    // Creates the file; nullptr and `error` (a user-facing text) on failure.
    static std::unique_ptr<WavFileWriter> create(const QString& path, QString* error);
    ~WavFileWriter(); // writes what is gathered and closes the file, completing its header
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Samples outside -1...1 are clipped. Returns false when a block it wrote did not reach the file
    // whole (that block is lost, later ones are written).
    bool write(const float* mono, qsizetype frames);

private:
    struct File;
    explicit WavFileWriter(std::unique_ptr<File> file);
    std::unique_ptr<File> m_file;
};
