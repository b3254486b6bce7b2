#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The RIFF WAVE layout of uncompressed audio: the recordings the program writes and the sounds built
// into it. Nothing else is read or written, so no codec library is needed.
class WaveFormat
{
public:
    enum class Encoding { unsigned8, signed16, signed24, signed32, float32 }; // little-endian, as stored

    struct Audio
    {
        Encoding encoding = Encoding::signed16;
        int sampleRate = 0;
        int channels = 0;
        QByteArray frames; // interleaved; whole frames only
    };

    // Integer 16-bit samples: two bytes each, after a header of this size.
    static constexpr qsizetype headerBytes = 44;
    static QByteArray signed16Header(int sampleRate, int channels, quint32 dataBytes);

    // The frames of integer PCM (8, 16, 24 or 32 bit) or 32-bit float; nullopt for anything else or a file
    // without a format before its data. A data chunk cut short keeps the whole frames that are there.
    static std::optional<Audio> read(QByteArrayView bytes);
};
