#pragma once

#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// Reads a PCM WAV file by its RIFF chunks, independently of the writer under test.
struct WavContents
{
    bool valid = false;
    int format = 0; // 1: integer PCM
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    uint32_t declaredDataBytes = 0; // as the header says
    std::vector<int16_t> samples; // the data actually present

    double seconds() const { return channels && sampleRate ? double(samples.size()) / channels / sampleRate : 0; }
};

inline WavContents readWav(const QString& path)
{
    WavContents wav;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return wav;
    const QByteArray bytes = file.readAll();
    auto u32 = [&](qsizetype at) {
        uint32_t v = 0;
        std::memcpy(&v, bytes.constData() + at, 4); // the test machine is little-endian like the file
        return v;
    };
    auto u16 = [&](qsizetype at) {
        uint16_t v = 0;
        std::memcpy(&v, bytes.constData() + at, 2);
        return v;
    };
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return wav;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const uint32_t size = u32(at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            wav.format = u16(body);
            wav.channels = u16(body + 2);
            wav.sampleRate = int(u32(body + 4));
            wav.bitsPerSample = u16(body + 14);
        } else if (id == "data") {
            wav.declaredDataBytes = size;
            const qsizetype available = std::min<qsizetype>(bytes.size() - body, qsizetype(size));
            wav.samples.resize(size_t(available / 2));
            if (!wav.samples.empty())
                std::memcpy(wav.samples.data(), bytes.constData() + body, wav.samples.size() * 2);
            wav.valid = true;
            break;
        }
        at = body + qsizetype(size) + (size & 1);
    }
    return wav;
}

inline double rms(const std::vector<int16_t>& samples)
{
    double sum = 0;
    for (int16_t s : samples)
        sum += double(s) / 32768.0 * double(s) / 32768.0;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}
