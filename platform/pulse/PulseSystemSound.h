#pragma once

#include "platform/SystemSound.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class PulseConnection;

// Plays "<directory>/<name>.wav" on the audio server's default output, one sound after another on a
// worker thread of its own, so play() never waits for the server. Requests made while the worker is
// busy queue up to a few; older ones beyond that are dropped rather than played late. The connection
// to the server lasts only while sounds are queued.
class PulseSystemSound final : public SystemSound
{
public:
    static constexpr int maxQueued = 3;

    // `directory`: where the WAV files are, ":/sounds" (built into the program) unless a test passes
    // its own. `server`: empty means libpulse's default server.
    explicit PulseSystemSound(QString directory = QStringLiteral(":/sounds"), QByteArray server = {});
    ~PulseSystemSound() override; // drops the queue; a sound still playing ends first (at most ~1 s)

    void play(const QString& name) override;

    // Tests: how many sounds the server accepted and played to the end.
    int playedCount() const;
    // Tests: waits until no request is queued or playing.
    bool waitUntilIdle(int timeoutMs) const;

private:
    struct Sound;

    void run();
    const Sound* load(const QString& name);
    bool playOnServer(const Sound& sound);

    const QString m_directory;
    const QByteArray m_server;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<QString> m_queue;
    bool m_busy = false;
    bool m_stopping = false;
    int m_played = 0;

    // Worker thread only.
    QHash<QString, std::shared_ptr<Sound>> m_sounds; // a missing sound is cached as null
    std::unique_ptr<PulseConnection> m_connection;

    std::thread m_worker; // last: starts after everything above exists
};
