#include "platform/PathWatch.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Whatever another program may do to the file by its name. Plain writes are seen once, at close.
constexpr std::uint32_t watchedEvents = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                        IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

PathWatch::PathWatch(const QString& path)
    : m_directory(QFile::encodeName(QFileInfo(path).absolutePath()))
    , m_name(QFile::encodeName(QFileInfo(path).fileName()))
    , m_inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    , m_wakeup(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{ }

PathWatch::~PathWatch()
{
    if (m_inotify >= 0)
        ::close(m_inotify);
    if (m_wakeup >= 0)
        ::close(m_wakeup);
}

bool PathWatch::wait()
{
    watchDirectory();
    pollfd fds[] = {{m_wakeup, POLLIN, 0}, {m_inotify, POLLIN, 0}}; // poll skips a negative fd
    while (::poll(fds, 2, -1) < 0 && errno == EINTR) { }
    if (fds[0].revents & POLLIN) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t drained = ::read(m_wakeup, &count, sizeof count);
    }
    return (fds[1].revents & POLLIN) && readEvents();
}

void PathWatch::wake()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeup, &one, sizeof one);
}

void PathWatch::watchDirectory()
{
    if (m_inotify >= 0 && m_watch < 0)
        m_watch = ::inotify_add_watch(m_inotify, m_directory.constData(), watchedEvents);
}

bool PathWatch::readEvents()
{
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0)
            return changed;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                changed = true; // events were lost
            } else if (event->wd != m_watch) {
                continue; // of a watch given up before
            } else if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                // The directory went away: look again, and watch what is at its path from the next wait().
                if (!(event->mask & IN_IGNORED))
                    ::inotify_rm_watch(m_inotify, m_watch);
                m_watch = -1;
                changed = true;
            } else if (event->len > 0 && std::strcmp(event->name, m_name.constData()) == 0) {
                changed = true;
            }
        }
    }
}
