#pragma once

#include "platform/MouseMonitor.h"

// Clicks in another application, made by the test.
class FakeMouseMonitor final : public MouseMonitor
{
public:
    bool start() override
    {
        ++startCalls;
        return true;
    }
    void clickElsewhere() { emit clicked(); }

    int startCalls = 0;
};
