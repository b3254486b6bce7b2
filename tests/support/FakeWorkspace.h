#pragma once

#include "platform/Workspace.h"

// The frontmost application is whatever the test sets.
class FakeWorkspace final : public Workspace
{
public:
    std::optional<QString> frontmostApplicationName() const override { return frontmost; }

    std::optional<QString> frontmost;
};
