#include "app/InstanceChannel.h"

#include "engine/Log.h"
#include "platform/posix/FileLock.h"
#include "platform/posix/PrivateFolder.h"
#include "platform/posix/SocketPeer.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace {

const QString scheme = QStringLiteral("vumo");
const QString requestKey = QStringLiteral("request");
const QString urlKey = QStringLiteral("url");
const QString activateName = QStringLiteral("activate");
const QString openName = QStringLiteral("open");
const QByteArray takenAnswer = QByteArrayLiteral("{\"taken\":true}\n");

void logApp(const QString& text)
{
    logLine(QStringLiteral("🎙️ [Vumo Mac] ") + text);
}

bool isVumoURL(const QUrl& url)
{
    return url.isValid() && url.scheme().compare(scheme, Qt::CaseInsensitive) == 0;
}

// One connection: reads up to one line within the size cap and the time allowed, then reports the
// line, or why there is none, exactly once, answers when the line was taken, and goes.
class Connection final : public QObject
{
public:
    // True: the line holds a request that was taken.
    using Done = std::function<bool(std::optional<QByteArray> line, const QString& reason)>;

    Connection(QLocalSocket* socket, Done done)
        : QObject(socket)
        , m_socket(socket)
        , m_done(std::move(done))
    {
        connect(socket, &QLocalSocket::readyRead, this, &Connection::read);
        connect(socket, &QLocalSocket::disconnected, this, [this] {
            read(); // a writer may close right after its line
            finish(std::nullopt, incomplete());
        });
        QTimer::singleShot(InstanceChannel::messageWait, this, [this] { finish(std::nullopt, incomplete()); });
        read();
    }

private:
    void read()
    {
        // One byte past the cap tells a line that is too long from one that fills it exactly.
        m_buffer += m_socket->read(InstanceChannel::maxMessageBytes + 1 - m_buffer.size());
        const qsizetype end = m_buffer.indexOf('\n');
        if (end >= 0 && end <= InstanceChannel::maxMessageBytes)
            finish(m_buffer.left(end), QString());
        else if (m_buffer.size() > InstanceChannel::maxMessageBytes)
            finish(std::nullopt,
                   QStringLiteral("longer than ") + QString::number(InstanceChannel::maxMessageBytes)
                       + QStringLiteral(" bytes"));
    }

    static QString incomplete() { return QStringLiteral("incomplete"); }

    void finish(std::optional<QByteArray> line, const QString& reason)
    {
        if (!m_done)
            return;
        const Done done = std::exchange(m_done, {});
        if (done(std::move(line), reason)) {
            // A few bytes on a fresh socket: flushed at once, before the abort below would drop them.
            m_socket->write(takenAnswer);
            m_socket->flush();
        }
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }

    QLocalSocket* m_socket;
    QByteArray m_buffer;
    Done m_done;
};

} // namespace

QString InstanceChannel::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/vumo");
}

InstanceChannel::Request InstanceChannel::requestFromArguments(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        const QUrl url(argument);
        if (isVumoURL(url))
            return {Request::Kind::openURL, url};
    }
    return {};
}

QByteArray InstanceChannel::encode(const Request& request)
{
    QJsonObject message{{requestKey, activateName}};
    if (request.kind == Request::Kind::openURL)
        message = {{requestKey, openName}, {urlKey, request.url.toString(QUrl::FullyEncoded)}};
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<InstanceChannel::Request> InstanceChannel::decode(QByteArrayView line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject message = document.object();
    const QJsonValue request = message.value(requestKey);
    if (request == activateName && message.size() == 1)
        return Request{};
    const QJsonValue url = message.value(urlKey);
    if (request != openName || message.size() != 2 || !url.isString())
        return std::nullopt;
    const QUrl parsed(url.toString(), QUrl::StrictMode);
    if (!isVumoURL(parsed))
        return std::nullopt;
    return Request{Request::Kind::openURL, parsed};
}

InstanceChannel::InstanceChannel(QString folder, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
{
    connect(&m_server, &QLocalServer::newConnection, this, &InstanceChannel::accept);
}

InstanceChannel::~InstanceChannel()
{
    // Socket first: a start that finds the lock free must never find a socket that still answers.
    m_server.close();
}

QString InstanceChannel::socketPath() const
{
    return m_folder + QStringLiteral("/instance");
}

InstanceChannel::Role InstanceChannel::claim()
{
    if (!makePrivateFolder(m_folder)) {
        logApp(QStringLiteral("No instance channel: ") + m_folder
               + QStringLiteral(" is not a folder of this user's alone"));
        return Role::unavailable;
    }
    auto lock = std::make_unique<FileLock>(m_folder + QStringLiteral("/instance.lock"));
    switch (lock->tryLock()) {
    case FileLock::Result::locked:
        m_lock = std::move(lock);
        return Role::running;
    case FileLock::Result::held:
        return Role::second;
    case FileLock::Result::failed:
        break;
    }
    logApp(QStringLiteral("No instance channel: the lock in ") + m_folder + QStringLiteral(" cannot be taken: ")
           + lock->errorString());
    return Role::unavailable;
}

bool InstanceChannel::listen()
{
    if (!m_lock)
        return false;
    QLocalServer::removeServer(socketPath()); // what an instance that died left behind
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server.listen(socketPath()))
        return true;
    logApp(QStringLiteral("No instance channel: ") + m_server.errorString());
    return false;
}

InstanceChannel::Delivery InstanceChannel::send(const Request& request, std::chrono::milliseconds wait)
{
    const QByteArray line = encode(request);
    if (line.size() - 1 > maxMessageBytes)
        return Delivery::tooLong; // the instance would drop it unread
    QDeadlineTimer deadline(wait);
    QLocalSocket socket;
    // The running instance may hold the lock but not listen yet: try again until the time is up.
    for (;;) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return Delivery::unreachable;
        QThread::msleep(50);
    }
    socket.write(line);
    deadline.setRemainingTime(answerWait);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return Delivery::notTaken;
    }
    // Only the answer tells a request that was taken from one that an instance quitting never reads.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return Delivery::notTaken;
    }
    return socket.readLine(takenAnswer.size() + 1) == takenAnswer ? Delivery::taken : Delivery::notTaken;
}

void InstanceChannel::accept()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        if (!isSocketPeerThisUser(socket->socketDescriptor())) {
            drop(QStringLiteral("not from this user"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        new Connection(socket, [this](std::optional<QByteArray> line, const QString& reason) {
            if (!line) {
                drop(reason);
                return false;
            }
            const std::optional<Request> request = decode(*line);
            if (!request) {
                drop(QStringLiteral("not a known request"));
                return false;
            }
            // Handled on the next turn, once the answer is out: opening a window may take long.
            QMetaObject::invokeMethod(
                this, [this, taken = *request] { emit requestReceived(taken); }, Qt::QueuedConnection);
            return true;
        });
    }
}

void InstanceChannel::drop(const QString& reason)
{
    logApp(QStringLiteral("Dropped a message on the instance channel: ") + reason);
}
