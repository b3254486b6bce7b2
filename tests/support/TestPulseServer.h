#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

#include "tests/support/RequiredService.h"

// The private audio server that scripts/services/pulse.sh starts: its default source speaks.
// Tests that need it skip when VUMO_TEST_PULSE_SERVER is unset (or fail, see RequiredService.h).
namespace TestPulseServer {

inline QByteArray address()
{
    return qgetenv("VUMO_TEST_PULSE_SERVER");
}

// An address where no server listens.
inline const QByteArray noServer = "unix:/nonexistent/vumo-pulse/native";

// Runs pactl against the test server (or `server`); returns its standard output (trimmed), nothing on failure.
inline std::optional<QString> pactl(const QStringList& arguments, const QByteArray& server = address())
{
    QProcess process;
    process.setProgram(QStringLiteral("pactl"));
    process.setArguments(QStringList{QStringLiteral("--server=") + QString::fromLocal8Bit(server)} + arguments);
    process.start();
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

} // namespace TestPulseServer

#define VUMO_REQUIRE_TEST_PULSE_SERVER()                                                                               \
    VUMO_REQUIRE_SERVICE(!TestPulseServer::address().isEmpty(),                                                        \
                         "VUMO_TEST_PULSE_SERVER is not set (scripts/services/pulse.sh starts the server)")
