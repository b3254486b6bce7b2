#include "engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

std::mutex& logMutex()
{
    static std::mutex mutex;
    return mutex;
}

QStringList* captured = nullptr; // guarded by logMutex()

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

// Texts from outside (a transcription, a service's message) must not end the line early, forge
// another one or drive the terminal: each control character becomes "\u" and four hex digits.
QString escaped(const QString& line)
{
    const auto control = std::find_if(line.begin(), line.end(), [](QChar c) { return isControl(c.unicode()); });
    if (control == line.end())
        return line;
    QString out = line.first(control - line.begin());
    for (auto it = control; it != line.end(); ++it) {
        const char16_t c = it->unicode();
        if (isControl(c))
            out += QStringLiteral("\\u") + QString::number(c, 16).rightJustified(4, u'0');
        else
            out += *it;
    }
    return out;
}

} // namespace

void logLine(const QString& line)
{
    const QString written = escaped(line);
    const QByteArray bytes = written.toUtf8();
    std::lock_guard lock(logMutex());
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (captured)
        captured->append(written);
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
