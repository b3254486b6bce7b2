#pragma once

#include "platform/Compositor.h"

#include <QString>

#include <memory>

class X11Connection;

// A compositor runs when the selection _NET_WM_CM_S<screen> of the default screen has an owner.
class X11Compositor final : public Compositor
{
public:
    // `displayName`: an X display name; empty means $DISPLAY. Without a server: never active.
    explicit X11Compositor(const QString& displayName = {});
    ~X11Compositor() override;

    bool isActive() const override;

private:
    std::unique_ptr<X11Connection> m_connection;
    unsigned long m_selection = 0; // the atom
};
