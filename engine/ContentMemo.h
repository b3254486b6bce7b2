#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// Keeps the value last built from some stored texts, and builds it again whenever those texts differ
// from the ones it was built from. The texts are read on every call, so a change in the store takes
// effect on the very next call; only the parsing and the work that depends on nothing else are saved.
// Thread-safe.
template <class Value> class ContentMemo
{
public:
    using Texts = std::vector<std::optional<QString>>;

    // `read` returns the stored texts; `make` builds the value by reading the store itself.
    std::shared_ptr<const Value> get(const std::function<Texts()>& read, const std::function<Value()>& make)
    {
        const Texts before = read();
        {
            std::lock_guard lock(m_mutex);
            if (m_value && m_texts == before)
                return m_value;
        }
        auto value = std::make_shared<const Value>(make());
        // Kept only when nothing was written while it was built, so it belongs to exactly these texts.
        if (read() == before) {
            std::lock_guard lock(m_mutex);
            m_texts = before;
            m_value = value;
        }
        return value;
    }

private:
    std::mutex m_mutex;
    Texts m_texts;
    std::shared_ptr<const Value> m_value;
};
