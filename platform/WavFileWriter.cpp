#include "platform/WavFileWriter.h"

#include <sndfile.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

struct WavFileWriter::File
{
    SNDFILE* sndfile = nullptr;
    ~File() { sf_close(sndfile); }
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
    return std::unique_ptr<WavFileWriter>(new WavFileWriter(std::move(file)));
}

WavFileWriter::WavFileWriter(std::unique_ptr<File> file)
    : m_file(std::move(file))
{ }

WavFileWriter::~WavFileWriter() = default;

bool WavFileWriter::write(const float* mono, qsizetype frames)
{
    return sf_writef_float(m_file->sndfile, mono, sf_count_t(frames)) == sf_count_t(frames);
}
