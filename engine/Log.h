#pragma once

#include <QString>
#include <QStringList>

// The system's log lines: UTF-8 text, one line each, to standard output, flushed. Any thread.
// Control characters (C0, DEL, C1, U+2028, U+2029) are written as "\u" escapes, e.g. "\u001b".
void logLine(const QString& line);

// Tests: collects every line logged while it lives, as written (lines still go to standard output too).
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
