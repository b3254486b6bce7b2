#pragma once

#include "platform/Workspace.h"

// The frontmost application, its window's class and the window are whatever the test sets.
class FakeWorkspace final : public Workspace
{
public:
    std::optional<QString> frontmostApplicationName() const override { return frontmost; }
    std::optional<QString> frontmostWindowClass() const override { return frontmostClass; }
    std::optional<quint64> frontmostWindow() const override { return window; }

    std::optional<QString> frontmost;
    std::optional<QString> frontmostClass;
    std::optional<quint64> window = 1;
};
