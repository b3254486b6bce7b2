#include "platform/WaveFormat.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// A chunk of `id` holding `body`; with a `declared` size, one cut short (no padding follows).
QByteArray chunk(const char* id, const QByteArray& body, qsizetype declared = -1)
{
    QByteArray bytes(id, 4);
    char size[4];
    qToLittleEndian(quint32(declared < 0 ? body.size() : declared), size);
    bytes.append(size, 4).append(body);
    if (declared < 0 && body.size() % 2)
        bytes.append('\0');
    return bytes;
}

QByteArray format(quint16 tag, int channels, int rate, int bits, int blockAlign = -1, quint16 subTag = 0)
{
    QByteArray body(tag == 0xFFFE ? 40 : 16, '\0');
    char* b = body.data();
    qToLittleEndian(tag, b);
    qToLittleEndian(quint16(channels), b + 2);
    qToLittleEndian(quint32(rate), b + 4);
    qToLittleEndian(quint32(rate * channels * bits / 8), b + 8);
    qToLittleEndian(quint16(blockAlign < 0 ? channels * bits / 8 : blockAlign), b + 12);
    qToLittleEndian(quint16(bits), b + 14);
    if (tag == 0xFFFE) {
        qToLittleEndian(quint16(22), b + 16);
        qToLittleEndian(subTag, b + 24);
    }
    return chunk("fmt ", body);
}

QByteArray riff(const QByteArray& chunks)
{
    const QByteArray body = "WAVE" + chunks;
    return chunk("RIFF", body, body.size());
}

} // namespace

TEST(WaveFormat, readsTheEncodingsItKnowsAndRefusesTheRest)
{
    using Encoding = WaveFormat::Encoding;
    const QByteArray frames("0123456789ab"); // 12 bytes: whole frames of every encoding below
    struct Case
    {
        const char* name;
        QByteArray file;
        std::optional<Encoding> encoding; // nullopt: refused
        int channels = 0;
    };
    const Case cases[]{
        {"unsigned8", riff(format(1, 1, 8000, 8) + chunk("data", frames)), Encoding::unsigned8, 1},
        {"signed16Stereo", riff(format(1, 2, 44100, 16) + chunk("data", frames)), Encoding::signed16, 2},
        {"signed24", riff(format(1, 1, 48000, 24) + chunk("data", frames)), Encoding::signed24, 1},
        {"signed32", riff(format(1, 1, 48000, 32) + chunk("data", frames)), Encoding::signed32, 1},
        {"float32", riff(format(3, 1, 48000, 32) + chunk("data", frames)), Encoding::float32, 1},
        {"extensible", riff(format(0xFFFE, 2, 48000, 16, -1, 1) + chunk("data", frames)), Encoding::signed16, 2},
        {"otherChunksAndPadding", riff(chunk("LIST", "odd") + format(1, 1, 16000, 16) + chunk("fact", "xxxx")
                                       + chunk("data", frames)),
         Encoding::signed16, 1},
        {"float64", riff(format(3, 1, 48000, 64) + chunk("data", frames)), std::nullopt},
        {"adpcm", riff(format(2, 1, 48000, 4, 256) + chunk("data", frames)), std::nullopt},
        {"24In32", riff(format(1, 1, 48000, 24, 4) + chunk("data", frames)), std::nullopt},
        {"noChannels", riff(format(1, 0, 48000, 16) + chunk("data", frames)), std::nullopt},
        {"dataBeforeFormat", riff(chunk("data", frames) + format(1, 1, 16000, 16)), std::nullopt},
        {"noData", riff(format(1, 1, 16000, 16)), std::nullopt},
        {"shortFormat", riff(chunk("fmt ", "abcd") + chunk("data", frames)), std::nullopt},
        {"notWave", chunk("RIFF", "AVI " + format(1, 1, 16000, 16) + chunk("data", frames)), std::nullopt},
        {"tooShort", "RIFF", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<WaveFormat::Audio> audio = WaveFormat::read(c.file);
        ASSERT_EQ(audio.has_value(), c.encoding.has_value());
        if (!audio)
            continue;
        EXPECT_EQ(audio->encoding, *c.encoding);
        EXPECT_EQ(audio->channels, c.channels);
        EXPECT_EQ(audio->frames, frames);
    }
}

TEST(WaveFormat, aDataChunkCutShortKeepsItsWholeFrames)
{
    // Declared 1000 bytes of stereo 16-bit frames; 11 bytes are there: two whole frames.
    const QByteArray file = riff(format(1, 2, 16000, 16) + chunk("data", "0123456789a", 1000));
    const std::optional<WaveFormat::Audio> audio = WaveFormat::read(file);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->frames, "01234567");
    const std::optional<WaveFormat::Audio> noWholeFrame
        = WaveFormat::read(riff(format(1, 2, 16000, 16) + chunk("data", "012", 1000)));
    ASSERT_TRUE(noWholeFrame);
    EXPECT_TRUE(noWholeFrame->frames.isEmpty());
}

TEST(WaveFormat, theHeaderItWritesIsReadBack)
{
    const QByteArray frames("\x01\x00\xff\x7f", 4);
    const std::optional<WaveFormat::Audio> audio
        = WaveFormat::read(WaveFormat::signed16Header(16000, 1, quint32(frames.size())) + frames);
    ASSERT_TRUE(audio);
    EXPECT_EQ(WaveFormat::signed16Header(16000, 1, 0).size(), WaveFormat::headerBytes);
    EXPECT_EQ(audio->encoding, WaveFormat::Encoding::signed16);
    EXPECT_EQ(audio->sampleRate, 16000);
    EXPECT_EQ(audio->channels, 1);
    EXPECT_EQ(audio->frames, frames);
}
