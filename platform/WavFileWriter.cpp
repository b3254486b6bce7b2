#include "platform/WavFileWriter.h"

#include <sndfile.h>

#include <cerrno>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

struct WavFileWriter::File
{
    SNDFILE* sndfile = nullptr;
    std::vector<float> gathered;
    bool started = false; // the first frames have been written

    bool writeGathered()
    {
        const auto frames = sf_count_t(gathered.size());
        const bool whole = sf_writef_float(sndfile, gathered.data(), frames) == frames;
        gathered.clear();
        started = true;
        return whole;
    }
    ~File()
    {
        if (!gathered.empty())
            writeGathered();
        sf_close(sndfile);
    }
};

std::unique_ptr<WavFileWriter> WavFileWriter::create(const QString& path, QString* error)
{
    // Recordings hold the user's voice: owner-only, and never through a link planted in a shared directory.
    const QByteArray name = path.toLocal8Bit();
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error
                = QStringLiteral("The recording file could not be created: ") + QString::fromLocal8Bit(strerror(errno));
        return nullptr;
    }
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
    SNDFILE* sndfile = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!sndfile) {
        if (error)
            *error
                = QStringLiteral("The recording file could not be created: ") + QString::fromUtf8(sf_strerror(nullptr));
        ::close(fd);
        ::unlink(name.constData());
        return nullptr;
    }
    // Loud input clips at full scale instead of wrapping around.
    sf_command(sndfile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    auto file = std::make_unique<File>();
    file->sndfile = sndfile;
    file->gathered.reserve(size_t(2 * blockFrames));
    return std::unique_ptr<WavFileWriter>(new WavFileWriter(std::move(file)));
}

WavFileWriter::WavFileWriter(std::unique_ptr<File> file)
    : m_file(std::move(file))
{ }

WavFileWriter::~WavFileWriter() = default;

bool WavFileWriter::write(const float* mono, qsizetype frames)
{
    // Each write is a system call, and the microphone's buffers are 20 ms. The first frames go out at
    // once, so the file is shown to fill (and its writing path to work) from the start of a recording.
    m_file->gathered.insert(m_file->gathered.end(), mono, mono + frames);
    if (m_file->started && qsizetype(m_file->gathered.size()) < blockFrames)
        return true;
    return m_file->writeGathered();
}
