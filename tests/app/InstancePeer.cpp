// Another process on the instance channel, for the channel's tests:
//   InstancePeer start <folder> [arguments...]   a start of the program: hands its request over when an
//       instance runs ("second sent" / "second not delivered"), else runs as the instance ("running") and
//       prints each request it receives ("activate" / "open <url>") until it is killed
//   InstancePeer hold <folder>                    takes the instance lock and never listens
//   InstancePeer quitting <folder>                the instance in its termination: listens, prints
//       "quitting", reads nothing and ends 2 s later
//   InstancePeer raw <socket> <kind>              a writer that is not this program: plain POSIX socket
#include "app/InstanceChannel.h"

#include <QCoreApplication>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int start(const QString& folder, const QStringList& arguments, int argc, char** argv)
{
    InstanceChannel channel(folder);
    switch (channel.claim()) {
    case InstanceChannel::Role::second:
        say(channel.send(InstanceChannel::requestFromArguments(arguments)) == InstanceChannel::Delivery::taken
                ? QStringLiteral("second sent")
                : QStringLiteral("second not delivered"));
        return 0;
    case InstanceChannel::Role::unavailable:
        say(QStringLiteral("unavailable"));
        return 3;
    case InstanceChannel::Role::running:
        break;
    }
    QCoreApplication app(argc, argv);
    if (!channel.listen())
        return 4;
    QObject::connect(&channel, &InstanceChannel::requestReceived, [](const InstanceChannel::Request& request) {
        say(request.kind == InstanceChannel::Request::Kind::activate
                ? QStringLiteral("activate")
                : QStringLiteral("open ") + request.url.toString(QUrl::FullyEncoded));
    });
    say(QStringLiteral("running"));
    return QCoreApplication::exec();
}

int hold(const QString& folder)
{
    InstanceChannel channel(folder);
    if (channel.claim() != InstanceChannel::Role::running)
        return 3;
    say(QStringLiteral("holding"));
    for (;;)
        QThread::sleep(1);
}

int quitting(const QString& folder, int argc, char** argv)
{
    InstanceChannel channel(folder);
    if (channel.claim() != InstanceChannel::Role::running)
        return 3;
    QCoreApplication app(argc, argv);
    if (!channel.listen())
        return 4;
    say(QStringLiteral("quitting"));
    QThread::sleep(2);
    return 0;
}

std::string payload(const std::string& kind)
{
    if (kind == "garbage") {
        const char garbage[] = "\x00\xff{\"request\":\x01 idtoken-garbage\n";
        return std::string(garbage, sizeof garbage - 1);
    }
    if (kind == "oversized")
        return "{\"request\":\"open\",\"url\":\"vumo://auth?state=S&id_token=idtoken-" + std::string(20000, 'x')
            + "\"}\n";
    if (kind == "unknown")
        return "{\"request\":\"quit\"}\n";
    if (kind == "otherScheme")
        return "{\"request\":\"open\",\"url\":\"https://example.com/?id_token=idtoken-web\"}\n";
    if (kind == "extraMember")
        return "{\"request\":\"open\",\"url\":\"vumo://auth?id_token=idtoken-extra\",\"run\":\"rm\"}\n";
    if (kind == "half")
        return "{\"request\":\"open\",\"url\":\"vumo://auth?id_token=idtoken-half";
    return {}; // "silent": connects and says nothing
}

int raw(const char* socketPath, const std::string& kind)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath, sizeof address.sun_path - 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return 2;
    const std::string bytes = payload(kind);
    for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break; // the instance hung up on a message that grew too long
        sent += size_t(n);
    }
    if (kind == "silent")
        ::sleep(3);
    ::close(fd);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "start") {
        QStringList arguments;
        for (int i = 3; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        return start(QString::fromLocal8Bit(argv[2]), arguments, argc, argv);
    }
    if (mode == "hold")
        return hold(QString::fromLocal8Bit(argv[2]));
    if (mode == "quitting")
        return quitting(QString::fromLocal8Bit(argv[2]), argc, argv);
    if (mode == "raw" && argc > 3)
        return raw(argv[2], argv[3]);
    std::fprintf(stderr, "usage: InstancePeer start|hold|quitting <folder> ... | raw <socket> <kind>\n");
    return 1;
}
