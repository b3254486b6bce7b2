#pragma once

#include "platform/Workspace.h"
#include "platform/x11/X11Connection.h"

#include <QByteArray>

// The frontmost application from the window manager's _NET_ACTIVE_WINDOW: the class of that window
// (WM_CLASS, e.g. "Firefox"), else its title (_NET_WM_NAME). Needs an EWMH window manager.
class X11Workspace final : public Workspace
{
public:
    // `displayName`: an X display name; empty means $DISPLAY.
    explicit X11Workspace(const QByteArray& displayName = {});

    std::optional<QString> frontmostApplicationName() const override;
    std::optional<QString> frontmostWindowClass() const override;
    std::optional<quint64> frontmostWindow() const override;

private:
    std::optional<unsigned long> activeWindow() const;
    std::optional<QString> windowClass(unsigned long window) const;
    std::optional<QString> windowTitle(unsigned long window) const;

    X11Connection m_connection;
};
