#pragma once

#include "platform/Clock.h"

// Uptime from the monotonic clock; scheduled work runs on a precise single-shot QTimer of the
// calling thread's loop.
class QtClock final : public Clock
{
public:
    double uptime() const override;
    std::unique_ptr<Item> schedule(double seconds, std::function<void()> work) override;
};
