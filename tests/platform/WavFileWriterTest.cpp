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
