#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex& logMutex()
{
    static std::mutex mutex;
    return mutex;
}

QStringList* captured = nullptr; // guarded by logMutex()

} // namespace

void logLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::lock_guard lock(logMutex());
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (captured)
        captured->append(line);
}

LogCapture::LogCapture()
{
    std::lock_guard lock(logMutex());
    delete captured;
    captured = new QStringList;
}

LogCapture::~LogCapture()
{
    std::lock_guard lock(logMutex());
    delete captured;
    captured = nullptr;
}

QStringList LogCapture::lines() const
{
    std::lock_guard lock(logMutex());
    return captured ? *captured : QStringList();
}
