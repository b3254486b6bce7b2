#pragma once

#include <QByteArray>

#include <cstdio>

// A helper program's report to the test that drives it: one line on standard output, flushed at once,
// as the test is waiting for it.
inline void say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
