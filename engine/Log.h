#pragma once

#include <QString>
#include <QStringList>

// The system's log lines: UTF-8 text, one line each, to standard output, flushed. Any thread.
void logLine(const QString& line);

// Tests: collects every line logged while it lives (lines still go to standard output too).
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    bool contains(const QString& line) const { return lines().contains(line); }
};
