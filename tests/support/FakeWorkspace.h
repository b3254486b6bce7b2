#pragma once

#include "platform/Workspace.h"

// The frontmost application and its window's class are whatever the test sets.
class FakeWorkspace final : public Workspace
{
public:
    std::optional<QString> frontmostApplicationName() const override { return frontmost; }
    std::optional<QString> frontmostWindowClass() const override { return frontmostClass; }

    std::optional<QString> frontmost;
    std::optional<QString> frontmostClass;
};
