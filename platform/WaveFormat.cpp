#include "platform/WaveFormat.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr quint16 integerTag = 1;
constexpr quint16 floatTag = 3;
constexpr quint16 extensibleTag = 0xFFFE; // the real tag opens the sub-format

struct Format
{
    WaveFormat::Encoding encoding;
    int sampleRate;
    int channels;
    qsizetype frameBytes;
};

quint16 u16(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

quint32 u32(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

std::optional<WaveFormat::Encoding> encodingOf(quint16 tag, int bits)
{
    using Encoding = WaveFormat::Encoding;
    if (tag == floatTag)
        return bits == 32 ? std::optional(Encoding::float32) : std::nullopt;
    if (tag != integerTag)
        return std::nullopt;
    switch (bits) {
    case 8: return Encoding::unsigned8;
    case 16: return Encoding::signed16;
    case 24: return Encoding::signed24;
    case 32: return Encoding::signed32;
    default: return std::nullopt;
    }
}

std::optional<Format> formatChunk(QByteArrayView body)
{
    if (body.size() < 16)
        return std::nullopt;
    quint16 tag = u16(body, 0);
    if (tag == extensibleTag && body.size() >= 26)
        tag = u16(body, 24);
    const int channels = u16(body, 2);
    const auto sampleRate = u32(body, 4);
    const int blockAlign = u16(body, 12);
    const int bits = u16(body, 14);
    const auto encoding = encodingOf(tag, bits);
    // Samples in wider containers than their bits (24 in 32) are not written by anything we read.
    if (!encoding || channels == 0 || sampleRate == 0 || sampleRate > 1'000'000 || blockAlign != channels * bits / 8)
        return std::nullopt;
    return Format{*encoding, int(sampleRate), channels, blockAlign};
}

void put16(char* at, quint16 value)
{
    qToLittleEndian(value, at);
}

void put32(char* at, quint32 value)
{
    qToLittleEndian(value, at);
}

} // namespace

QByteArray WaveFormat::signed16Header(int sampleRate, int channels, quint32 dataBytes)
{
    QByteArray header(headerBytes, '\0');
    char* h = header.data();
    std::copy_n("RIFF", 4, h);
    put32(h + 4, quint32(headerBytes - 8) + dataBytes);
    std::copy_n("WAVEfmt ", 8, h + 8);
    put32(h + 16, 16);
    put16(h + 20, integerTag);
    put16(h + 22, quint16(channels));
    put32(h + 24, quint32(sampleRate));
    put32(h + 28, quint32(sampleRate * channels * 2));
    put16(h + 32, quint16(channels * 2));
    put16(h + 34, 16);
    std::copy_n("data", 4, h + 36);
    put32(h + 40, dataBytes);
    return header;
}

std::optional<WaveFormat::Audio> WaveFormat::read(QByteArrayView bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.sliced(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<Format> format;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArrayView id = bytes.sliced(at, 4);
        const qsizetype size = u32(bytes, at + 4);
        const qsizetype body = at + 8;
        const QByteArrayView present = bytes.sliced(body, std::min(size, bytes.size() - body));
        if (id == "fmt ") {
            format = formatChunk(present);
            if (!format)
                return std::nullopt;
        } else if (id == "data") {
            if (!format)
                return std::nullopt;
            const qsizetype whole = present.size() - present.size() % format->frameBytes;
            return Audio{format->encoding, format->sampleRate, format->channels, present.first(whole).toByteArray()};
        }
        at = body + size + (size & 1); // chunks are padded to an even length
    }
    return std::nullopt;
}
