#pragma once

// Whether a compositing manager runs, so that translucent windows really blend with what lies below
// them. Main thread only.
class Compositor
{
public:
    virtual ~Compositor() = default;

    // Asked each time it matters: a compositor may start or stop at any time.
    virtual bool isActive() const = 0;
};
