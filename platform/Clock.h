#pragma once

#include <functional>
#include <memory>

// Monotonic time and delayed work on the main loop. Main thread only.
class Clock
{
public:
    // A pending piece of work; destroying it cancels the work if it has not run yet.
    class Item
    {
    public:
        virtual ~Item() = default;
    };

    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed point (system uptime); never goes back.
    virtual double uptime() const = 0;
    // Runs `work` once on the main loop `seconds` from now, unless the item is destroyed first.
    [[nodiscard]] virtual std::unique_ptr<Item> schedule(double seconds, std::function<void()> work) = 0;
};
