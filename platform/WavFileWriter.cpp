#include "platform/WavFileWriter.h"

#include "platform/WaveFormat.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include <QtEndian>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The whole of `bytes` at `offset`, through interruptions and short writes.
bool writeAt(int fd, off_t offset, const char* bytes, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, bytes, size_t(size), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= n;
        offset += n;
    }
    return true;
}

qint16 toSample(float value)
{
    // Loud input clips at full scale instead of wrapping around.
    return qint16(std::lrint(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

} // namespace

struct WavFileWriter::File
{
    int fd = -1;
    std::vector<qint16> gathered; // little-endian, as stored
    quint32 dataBytes = 0; // written whole after the header
    bool started = false; // the first frames have been written

    bool writeGathered()
    {
        const auto bytes = qsizetype(gathered.size() * sizeof(qint16));
        // A block that failed is written over by the next one, so the data stays whole frames in order.
        const bool whole
            = writeAt(fd, WaveFormat::headerBytes + dataBytes, reinterpret_cast<const char*>(gathered.data()), bytes);
        if (whole)
            dataBytes += quint32(bytes);
        gathered.clear();
        started = true;
        return whole;
    }
    ~File()
    {
        if (!gathered.empty())
            writeGathered();
        const QByteArray header = WaveFormat::signed16Header(sampleRate, 1, dataBytes);
        writeAt(fd, 0, header.constData(), header.size());
        // What a failed block may have left after the counted data goes.
        const bool cut = ::ftruncate(fd, off_t(WaveFormat::headerBytes + dataBytes)) == 0;
        Q_UNUSED(cut);
        ::close(fd);
    }
};

std::unique_ptr<WavFileWriter> WavFileWriter::create(const QString& path, QString* error)
{
    // Recordings hold the user's voice: owner-only, and never through a link planted in a shared directory.
    const QByteArray name = path.toLocal8Bit();
    auto failed = [error] {
        if (error)
            *error
                = QStringLiteral("The recording file could not be created: ") + QString::fromLocal8Bit(strerror(errno));
        return nullptr;
    };
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return failed();
    // The header is there from the start; its sizes are completed on close.
    const QByteArray header = WaveFormat::signed16Header(sampleRate, 1, 0);
    if (!writeAt(fd, 0, header.constData(), header.size())) {
        failed();
        ::close(fd);
        ::unlink(name.constData());
        return nullptr;
    }
    auto file = std::make_unique<File>();
    file->fd = fd;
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
    std::transform(mono, mono + frames, std::back_inserter(m_file->gathered),
                   [](float value) { return qToLittleEndian(toSample(value)); });
    if (m_file->started && qsizetype(m_file->gathered.size()) < blockFrames)
        return true;
    return m_file->writeGathered();
}
