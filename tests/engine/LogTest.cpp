#include "engine/Log.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

// What logLine() writes to standard output for `line`, byte for byte.
QByteArray writtenBytes(const QString& line, const TempDir& dir)
{
    const QString path = dir.filePath("stdout");
    std::fflush(stdout);
    const int console = dup(STDOUT_FILENO);
    const int file = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDOUT_FILENO);
    close(file);
    logLine(line);
    std::fflush(stdout);
    dup2(console, STDOUT_FILENO);
    close(console);
    QFile written(path);
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

struct EscapeCase
{
    const char* name;
    QString line;
    const char* written; // UTF-8, without the line feed that ends it
};

} // namespace

TEST(Log, controlCharactersFromOutsideAreWrittenAsEscapes)
{
    const EscapeCase cases[] = {
        {"fixedTextAsItIs", QStringLiteral("🎙️ [Flow] Recording started — \"ok\" 'x' \\ æøå"),
         "🎙️ [Flow] Recording started — \"ok\" 'x' \\ æøå"},
        {"terminalSequence", QStringLiteral("[Tx] Success: \x1b[2Jhi\a"), "[Tx] Success: \\u001b[2Jhi\\u0007"},
        {"forgedLine", QStringLiteral("a\r\n🔑 [Auth] Signed out"), "a\\u000d\\u000a🔑 [Auth] Signed out"},
        {"tabAndNul", QStringLiteral("a\tb") + QChar(0) + QStringLiteral("c"), "a\\u0009b\\u0000c"},
        {"deleteAndC1", QString::fromUtf16(u"\u007f\u0080\u0085\u009b\u009f\u00a0"),
         "\\u007f\\u0080\\u0085\\u009b\\u009f\u00a0"},
        {"lineAndParagraphSeparators", QString::fromUtf16(u"a\u2028b\u2029c"), "a\\u2028b\\u2029c"},
    };
    TempDir dir;
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(writtenBytes(c.line, dir), QByteArray(c.written) + '\n');
        EXPECT_EQ(log.lines(), QStringList{QString::fromUtf8(c.written)});
    }
}
