#pragma once

#include "platform/Clock.h"

#include <algorithm>
#include <memory>
#include <vector>

// A clock that moves only when the test says so; due work runs inside advance(), in due order.
class FakeClock final : public Clock
{
public:
    double uptime() const override { return m_now; }

    std::unique_ptr<Item> schedule(double seconds, std::function<void()> work) override
    {
        auto entry = std::make_shared<Entry>(Entry{m_now + std::max(0.0, seconds), m_nextOrder++, std::move(work)});
        m_entries.push_back(entry);
        return std::make_unique<Handle>(entry);
    }

    // Moves time forward by `seconds`, running each item due on the way at its own moment.
    void advance(double seconds)
    {
        const double end = m_now + seconds;
        while (auto entry = nextDue(end)) {
            m_now = std::max(m_now, entry->due);
            entry->cancelled = true; // runs once
            entry->work();
        }
        m_now = end;
    }

    int pendingCount() const
    {
        return int(std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return !e->cancelled; }));
    }

private:
    struct Entry
    {
        double due;
        int order;
        std::function<void()> work;
        bool cancelled = false;
    };

    class Handle final : public Item
    {
    public:
        explicit Handle(std::shared_ptr<Entry> entry)
            : m_entry(std::move(entry))
        { }
        ~Handle() override { m_entry->cancelled = true; }

    private:
        std::shared_ptr<Entry> m_entry;
    };

    std::shared_ptr<Entry> nextDue(double end)
    {
        std::erase_if(m_entries, [](const auto& e) { return e->cancelled; });
        std::shared_ptr<Entry> best;
        for (const auto& e : m_entries)
            if (e->due <= end + 1e-12
                && (!best || e->due < best->due || (e->due == best->due && e->order < best->order)))
                best = e;
        return best;
    }

    double m_now = 1000.0; // uptime is never near zero on a running system
    int m_nextOrder = 0;
    std::vector<std::shared_ptr<Entry>> m_entries;
};
