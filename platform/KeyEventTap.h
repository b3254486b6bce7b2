#pragma once

#include <QtGlobal>

#include <functional>

// A system-wide view of modifier-key changes. Main thread only: events are delivered on the main
// loop. Nothing is grabbed, so a `swallow` verdict only says that we consumed the event; every key
// still reaches the applications.
class KeyEventTap
{
public:
    static constexpr quint64 shiftFlag = 0x20000;
    static constexpr quint64 controlFlag = 0x40000;
    static constexpr quint64 optionFlag = 0x80000; // Alt
    static constexpr quint64 commandFlag = 0x100000; // Super
    static constexpr quint64 modifierFlags = shiftFlag | controlFlag | optionFlag | commandFlag;
    static constexpr quint64 fnFlag = 0x800000;

    enum class EventType { flagsChanged, disabledByTimeout, disabledByUserInput, other };
    enum class Verdict { pass, swallow };

    struct Handlers
    {
        // `flags`: the modifier bits held right after the change, over every keyboard.
        std::function<Verdict(EventType type, quint64 flags)> onEvent;
        // The source went away for good (the X server closed); no event follows until started again.
        std::function<void()> onEnded;
    };

    virtual ~KeyEventTap() = default;
    // False when the tap cannot run (no input device could be opened, no X server, no usable Fn key).
    virtual bool start(Handlers handlers) = 0;
    // Re-enables delivery after a disabled event.
    virtual void enable() = 0;
    // Stops delivery and releases what start() opened. Safe to call when not started.
    virtual void stop() = 0;
    // While running: whether a source is open that reports the key acting as Fn. Many PC keyboards
    // never send Fn at all, so a running tap may still see no Fn key.
    virtual bool reportsFnKey() const = 0;
};
