#pragma once

#include <QObject>

#include <initializer_list>

class QSocketNotifier;

// Termination signals (SIGINT, SIGTERM) delivered on the main loop: the handler only writes the
// signal's number to a pipe, which a socket notifier reads on the main thread, since almost nothing
// is safe inside a signal handler. One instance per process; the default handlers come back when it
// is destroyed.
class TerminationSignals final : public QObject
{
    Q_OBJECT

public:
    // The signals that end a program on this desktop: Ctrl+C (SIGINT), kill and the session's end
    // (SIGTERM), and its terminal going away (SIGHUP).
    explicit TerminationSignals(QObject* parent = nullptr);
    explicit TerminationSignals(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe could not be made or a handler not installed; then no signal is caught.
    bool isActive() const { return m_notifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    void readPipe();
    void release();

    QList<int> m_signals;
    QSocketNotifier* m_notifier = nullptr;
};
