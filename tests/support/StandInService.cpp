#include "tests/support/StandInService.h"

#include <QJsonDocument>
#include <QTest>

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

QByteArray bytes(const std::string& s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

std::string text(const QByteArray& b)
{
    return std::string(b.constData(), size_t(b.size()));
}

} // namespace

struct StandInService::State
{
    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable wake; // stop() and release()
    bool stopping = false;
    bool released = false;
    std::map<std::pair<QByteArray, QByteArray>, Answer> scripts;
    QList<Request> requests;
    std::atomic<int> answered{0};

    void handle(const httplib::Request& in, httplib::Response& out, const httplib::ContentReader* reader);
    Request record(const httplib::Request& in, const httplib::ContentReader* reader);
    // `beforeDrop` runs after the head of a dropped answer went out, before the connection closes.
    void respond(const Answer& answer, httplib::Response& out, std::function<void()> beforeDrop);
    std::function<void()> bodyReader(const httplib::ContentReader& reader, qsizetype index);
    bool waitFor(std::chrono::milliseconds delay, bool untilReleased); // false when stopping
    bool isStopping() const
    {
        std::lock_guard lock(mutex);
        return stopping;
    }
};

StandInService::Request StandInService::State::record(const httplib::Request& in, const httplib::ContentReader* reader)
{
    Request request;
    request.method = bytes(in.method);
    request.path = bytes(in.path);
    for (const auto& [name, value] : in.params)
        request.query.append({bytes(name), bytes(value)});
    for (const auto& [name, value] : in.headers)
        request.headers.append({bytes(name), bytes(value)});
    if (!reader) {
        request.body = bytes(in.body);
    } else if (in.is_multipart_form_data()) {
        (*reader)(
            [&](const httplib::MultipartFormData& part) {
                request.formParts.append({bytes(part.name), bytes(part.filename), bytes(part.content_type), {}});
                return true;
            },
            [&](const char* data, size_t size) {
                request.formParts.last().content.append(data, qsizetype(size));
                return true;
            });
    } else {
        (*reader)([&](const char* data, size_t size) {
            request.body.append(data, qsizetype(size));
            return true;
        });
    }
    return request;
}

void StandInService::State::handle(const httplib::Request& in, httplib::Response& out,
                                   const httplib::ContentReader* reader)
{
    std::optional<Answer> answer;
    {
        std::lock_guard lock(mutex);
        const auto found = scripts.find({bytes(in.method), bytes(in.path)});
        if (found != scripts.end())
            answer = found->second;
    }
    const bool bodyAfterHead = answer && answer->dropConnection && answer->headersBeforeRequestBody && reader;
    Request request = record(in, bodyAfterHead ? nullptr : reader);
    // Answers go out exactly as scripted: cpp-httplib would otherwise gzip JSON and text for a client
    // that accepts it (Qt does), and hold back a never-ending body in its compressor.
    const_cast<httplib::Request&>(in).headers.erase("Accept-Encoding");
    qsizetype index = 0;
    {
        std::lock_guard lock(mutex);
        index = requests.size();
        requests.append(std::move(request));
    }
    if (!answer) {
        out.status = 404;
        out.set_content(R"({"error":"not scripted"})", "application/json");
        return;
    }
    if (!waitFor(answer->delay, answer->holdUntilReleased)) {
        out.status = 503;
        return;
    }
    respond(*answer, out, bodyAfterHead ? bodyReader(*reader, index) : nullptr);
}

std::function<void()> StandInService::State::bodyReader(const httplib::ContentReader& reader, qsizetype index)
{
    // The copy outlives this handler's frame but not the connection: it reads the connection's stream,
    // which cpp-httplib keeps until the answer is written.
    return [this, reader, index] {
        QByteArray body;
        reader([&](const char* data, size_t size) {
            body.append(data, qsizetype(size));
            return true;
        });
        std::lock_guard lock(mutex);
        requests[index].body = body;
    };
}

bool StandInService::State::waitFor(std::chrono::milliseconds delay, bool untilReleased)
{
    std::unique_lock lock(mutex);
    if (delay.count() > 0)
        wake.wait_for(lock, delay, [this] { return stopping; });
    if (untilReleased)
        wake.wait(lock, [this] { return stopping || released; });
    return !stopping;
}

void StandInService::State::respond(const Answer& answer, httplib::Response& out, std::function<void()> beforeDrop)
{
    out.status = answer.status;
    for (const auto& [name, value] : answer.headers)
        out.set_header(text(name), text(value));
    const std::string contentType = text(answer.contentType);
    if (answer.dropConnection) {
        // A provider that fails before its first byte makes cpp-httplib close the connection; it is
        // first asked for a byte after the head went out.
        out.set_content_provider(1000, contentType, [beforeDrop](size_t, size_t, httplib::DataSink&) {
            if (beforeDrop)
                beforeDrop();
            return false;
        });
    } else if (answer.endlessBody) {
        out.set_chunked_content_provider(contentType, [this](size_t, httplib::DataSink& sink) {
            static const std::string piece(4096, 'x');
            if (!sink.write(piece.data(), piece.size()))
                return false; // the client left
            std::unique_lock lock(mutex);
            wake.wait_for(lock, std::chrono::milliseconds(5), [this] { return stopping; });
            return !stopping;
        });
    } else if (answer.bodyBytes > 0) {
        out.set_content_provider(size_t(answer.bodyBytes), contentType,
                                 [this](size_t, size_t length, httplib::DataSink& sink) {
                                     static const std::string piece(64 * 1024, 'x');
                                     const size_t n = std::min(piece.size(), length);
                                     return !isStopping() && sink.write(piece.data(), n);
                                 });
    } else if (contentType.empty()) {
        out.body = text(answer.body);
    } else {
        out.set_content(text(answer.body), contentType);
    }
}

std::optional<QByteArray> StandInService::Request::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

int StandInService::Request::headerCount(const QByteArray& name) const
{
    int count = 0;
    for (const auto& header : headers)
        count += header.first.compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
    return count;
}

const StandInService::FormPart* StandInService::Request::formPart(const QByteArray& name) const
{
    for (const FormPart& part : formParts)
        if (part.name == name)
            return &part;
    return nullptr;
}

StandInService::StandInService(Link link)
    : m(std::make_unique<State>())
{
    m->server.set_tcp_nodelay(true);
    if (link == Link::ethernet) {
        // Set on the listening socket, the segment size is what it offers every client it accepts.
        m->server.set_socket_options([](socket_t socket) {
            httplib::default_socket_options(socket);
            const int segment = ethernetSegmentBytes;
            setsockopt(socket, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
        });
    }
    // One request per connection ("Connection: close"), so no worker idles on a kept-alive connection
    // when the service stops. The time-out also bounds the wait for a new connection's first request:
    // at 0 s cpp-httplib gives a client only 10 ms to start sending, and drops slower ones under load.
    m->server.set_keep_alive_max_count(1);
    m->server.set_keep_alive_timeout(5);
    const char* pattern = ".*";
    auto withoutBody = [this](const httplib::Request& in, httplib::Response& out) { m->handle(in, out, nullptr); };
    auto withBody = [this](const httplib::Request& in, httplib::Response& out, const httplib::ContentReader& reader) {
        m->handle(in, out, &reader);
    };
    m->server.Get(pattern, withoutBody);
    m->server.Delete(pattern, withoutBody);
    m->server.Post(pattern, withBody);
    m->server.Put(pattern, withBody);
    m->server.Patch(pattern, withBody);
    m->server.set_logger([this](const httplib::Request&, const httplib::Response&) { ++m->answered; });
    m->port = m->server.bind_to_any_port("127.0.0.1");
    // Unbound, the loop below would never see the server run, and every request would fail: a test
    // that expects a failing service would pass.
    if (m->port < 0)
        qFatal("the stand-in service found no free port on 127.0.0.1");
    m->thread = std::thread([this] { m->server.listen_after_bind(); });
    // 0.11.4 has no wait_until_ready(); a stop() before the loop runs would be lost.
    while (!m->server.is_running())
        std::this_thread::yield();
}

StandInService::~StandInService()
{
    {
        std::lock_guard lock(m->mutex);
        m->stopping = true;
    }
    m->wake.notify_all();
    m->server.stop();
    m->thread.join();
}

int StandInService::port() const
{
    return m->port;
}

QString StandInService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(m->port);
}

void StandInService::script(const QByteArray& method, const QByteArray& path, Answer answer)
{
    std::lock_guard lock(m->mutex);
    m->scripts[{method, path}] = std::move(answer);
}

void StandInService::release()
{
    {
        std::lock_guard lock(m->mutex);
        m->released = true;
    }
    m->wake.notify_all();
}

QList<StandInService::Request> StandInService::requests() const
{
    std::lock_guard lock(m->mutex);
    return m->requests;
}

QList<StandInService::Request> StandInService::requests(const QByteArray& method, const QByteArray& path) const
{
    QList<Request> matching;
    for (const Request& request : requests())
        if (request.method == method && request.path == path)
            matching.append(request);
    return matching;
}

bool StandInService::waitForRequests(int count, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return requests().size() >= count; }, timeoutMs);
}

int StandInService::answeredCount() const
{
    return m->answered;
}

QJsonObject bodyOf(const StandInService::Request& request)
{
    return QJsonDocument::fromJson(request.body).object();
}
