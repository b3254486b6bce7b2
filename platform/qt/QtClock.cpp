#include "platform/qt/QtClock.h"

#include <QTimer>

#include <chrono>
#include <cmath>

namespace {

class TimerItem final : public Clock::Item
{
public:
    TimerItem(double seconds, std::function<void()> work)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [work = std::move(work)] { work(); });
        m_timer.start(int(std::lround(std::max(0.0, seconds) * 1000.0)));
    }

private:
    QTimer m_timer; // destroyed with the item, which cancels it
};

} // namespace

double QtClock::uptime() const
{
    // steady_clock is CLOCK_MONOTONIC on Linux: time since boot, never set back.
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::unique_ptr<Clock::Item> QtClock::schedule(double seconds, std::function<void()> work)
{
    return std::make_unique<TimerItem>(seconds, std::move(work));
}
