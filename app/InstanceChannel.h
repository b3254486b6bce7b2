#pragma once

#include <QByteArrayView>
#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class FileLock;

// One running instance per user, and the way a later start hands its request to it: a local socket
// (a file, never the abstract namespace) in a folder of this user's alone (mode 0700) under
// $XDG_RUNTIME_DIR. The running instance holds a lock there for its life; once its holder is gone,
// however it went and whatever it left in the lock file, the lock is taken over with its socket. A
// message is one line of JSON of at most maxMessageBytes, from a process of this user, holding a known
// request, which the instance answers with one line once it has taken it; anything else is dropped with
// a log line that shows none of its content. Main thread.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        enum class Kind {
            activate, // a plain start: the running instance comes to the front
            openURL, // the desktop opened a "vumo:" URL with this program (the sign-in callback)
        };
        Kind kind = Kind::activate;
        QUrl url = {}; // openURL only

        friend bool operator==(const Request&, const Request&) = default;
    };
    enum class Role {
        running, // this process is the running instance: call listen()
        second, // another instance runs: send() the request to it, then exit
        unavailable, // the folder is not safe or cannot be made, or the lock cannot be taken (logged)
    };
    enum class Delivery {
        taken, // the running instance answered that it has the request
        tooLong, // its line would be longer than maxMessageBytes: not sent
        unreachable, // nothing accepted the connection in time
        notTaken, // sent, but no answer came: the instance may be quitting, or hung
    };

    static constexpr qsizetype maxMessageBytes = 16 * 1024;
    static constexpr std::chrono::milliseconds messageWait{2000}; // from connecting to the line's end
    static constexpr std::chrono::milliseconds answerWait{10000}; // from the line's end to the answer

    // "vumo" in the user's runtime directory: $XDG_RUNTIME_DIR, or Qt's fallback when it is unset or
    // not the user's own.
    static QString defaultFolder();

    // The request of a start with these arguments (without the program name): the first "vumo:" URL
    // opens it; otherwise the start is a plain one.
    static Request requestFromArguments(const QStringList& arguments);

    // One line: {"request":"activate"} or {"request":"open","url":"vumo:..."}, then "\n". The instance
    // answers a request it takes with the line {"taken":true}.
    static QByteArray encode(const Request& request);
    // The request a line (without its "\n") holds; nullopt unless it is exactly one of the two forms
    // above with a valid "vumo:" URL.
    static std::optional<Request> decode(QByteArrayView line);

    explicit InstanceChannel(QString folder, QObject* parent = nullptr);
    ~InstanceChannel() override;

    QString socketPath() const;

    // Decides this process's role. Needs no QCoreApplication, so a second start can hand over its
    // request before it touches the display.
    Role claim();
    // The running instance starts to accept requests (needs the event loop's thread); false when the
    // socket cannot be made (logged).
    bool listen();
    // A second start hands `request` to the running instance, waiting at most `wait` for it to accept
    // the connection (it may still be starting), then at most answerWait for its answer.
    Delivery send(const Request& request, std::chrono::milliseconds wait = std::chrono::seconds(3));

signals:
    void requestReceived(const InstanceChannel::Request& request);

private:
    void accept();
    void drop(const QString& reason);

    QString m_folder;
    std::unique_ptr<FileLock> m_lock;
    QLocalServer m_server;
};
