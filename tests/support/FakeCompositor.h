#pragma once

#include "platform/Compositor.h"

// A compositor the test switches on and off.
class FakeCompositor final : public Compositor
{
public:
    bool isActive() const override { return active; }

    bool active = true;
};
