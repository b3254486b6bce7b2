#pragma once

#include "platform/GlobalHotkey.h"

// A hotkey the test presses; grabStatus decides what grab() answers.
class FakeGlobalHotkey final : public GlobalHotkey
{
public:
    int grab() override
    {
        ++grabCalls;
        grabbed = grabStatus == 0;
        return grabStatus;
    }
    void release() override
    {
        ++releaseCalls;
        grabbed = false;
    }

    void press()
    {
        if (grabbed)
            emit triggered();
    }
    void lose()
    {
        grabbed = false;
        emit lost();
    }

    int grabStatus = 0;
    bool grabbed = false;
    int grabCalls = 0;
    int releaseCalls = 0;
};
