#include "platform/WavFileWriter.h"

#include "tests/support/TempDir.h"
#include "tests/support/WavReader.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// The writer gathers frames into larger writes; a recording is the sum of many 20 ms pieces, and the
// file must hold every one of them, in order, once it is closed, however the last block falls.
TEST(WavFileWriter, everyFrameWrittenInSmallPiecesIsInTheClosedFileInOrder)
{
    struct Case
    {
        const char* name;
        qsizetype frames;
    };
    const Case cases[]{
        {"oneFirstPiece", 320},
        {"endsInsideABlock", 320 + WavFileWriter::blockFrames + 960},
        {"endsOnABlock", 320 + 2 * WavFileWriter::blockFrames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = dir.filePath(QStringLiteral("ramp.wav"));
        QString error;
        std::unique_ptr<WavFileWriter> file = WavFileWriter::create(path, &error);
        ASSERT_TRUE(file) << error.toStdString();

        // A rising ramp: a lost, repeated or swapped piece breaks its order or its length.
        std::vector<float> ramp(size_t(c.frames));
        for (qsizetype i = 0; i < c.frames; ++i)
            ramp[size_t(i)] = -0.9f + 1.8f * float(i) / float(c.frames);
        for (qsizetype at = 0; at < c.frames; at += 320)
            EXPECT_TRUE(file->write(ramp.data() + at, std::min<qsizetype>(320, c.frames - at)));
        // The first piece is on disk at once: a recording's file shows from its start that audio comes.
        EXPECT_GE(QFileInfo(path).size(), 44 + 2 * 320);
        file.reset();

        const WavContents wav = readWav(path);
        ASSERT_TRUE(wav.valid);
        EXPECT_EQ(wav.declaredDataBytes, wav.samples.size() * 2);
        ASSERT_EQ(qsizetype(wav.samples.size()), c.frames);
        EXPECT_TRUE(std::is_sorted(wav.samples.begin(), wav.samples.end()));
        EXPECT_NEAR(wav.samples.front(), ramp.front() * 32767, 2);
        EXPECT_NEAR(wav.samples.back(), ramp.back() * 32767, 2);
    }
}

// Loud input clips at full scale; the header's sizes count only the data, also for an empty recording.
TEST(WavFileWriter, loudInputClipsAndTheHeaderCountsTheData)
{
    TempDir dir;
    for (const std::vector<float>& frames :
         {std::vector<float>{}, std::vector<float>{-3.0f, -1.0f, 0.0f, 0.5f, 1.0f, 7.0f}}) {
        SCOPED_TRACE(frames.size());
        const QString path = dir.filePath(QStringLiteral("loud%1.wav").arg(frames.size()));
        std::unique_ptr<WavFileWriter> file = WavFileWriter::create(path, nullptr);
        ASSERT_TRUE(file);
        if (!frames.empty()) {
            EXPECT_TRUE(file->write(frames.data(), qsizetype(frames.size())));
        }
        file.reset();

        const WavContents wav = readWav(path);
        ASSERT_TRUE(wav.valid);
        EXPECT_EQ(wav.format, 1);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.sampleRate, WavFileWriter::sampleRate);
        EXPECT_EQ(wav.bitsPerSample, 16);
        EXPECT_EQ(QFileInfo(path).size(), 44 + qint64(frames.size()) * 2);
        EXPECT_EQ(wav.declaredDataBytes, frames.size() * 2);
        if (!frames.empty()) {
            EXPECT_EQ(wav.samples, (std::vector<int16_t>{-32767, -32767, 0, 16384, 32767, 32767}));
        }
    }
}

TEST(WavFileWriter, anExistingFileOrALinkIsRefused)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("taken.wav"));
    QFile taken(path);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere.wav")), dir.filePath(QStringLiteral("link.wav"))));
    for (const QString& refused : {path, dir.filePath(QStringLiteral("link.wav"))}) {
        QString error;
        EXPECT_FALSE(WavFileWriter::create(refused, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("The recording file could not be created: ")))
            << error.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere.wav"))));
    EXPECT_EQ(QFileInfo(path).size(), 0) << "the existing file is left as it was";
}
