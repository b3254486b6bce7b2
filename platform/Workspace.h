#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The desktop as the engine sees it: which application is in front. Main thread only.
class Workspace
{
public:
    virtual ~Workspace() = default;

    // The user-facing name of the application whose window has the focus; nullopt when no window is
    // active, the desktop cannot be asked, or the window names no application.
    virtual std::optional<QString> frontmostApplicationName() const = 0;
    // The class that the window with the focus gives itself (WM_CLASS, e.g. "XTerm"); nullopt when no
    // window is active, the desktop cannot be asked, or the window names no class.
    virtual std::optional<QString> frontmostWindowClass() const = 0;
    // Which window has the focus (on X11 its id), to tell later whether it still has; nullopt when no
    // window is active or the desktop cannot be asked.
    virtual std::optional<quint64> frontmostWindow() const = 0;
};
