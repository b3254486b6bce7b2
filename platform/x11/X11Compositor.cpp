#include "platform/x11/X11Compositor.h"

#include "platform/x11/X11Connection.h"

#include <QByteArray>

#include <X11/Xlib.h>

X11Compositor::X11Compositor(const QString& displayName)
    : m_connection(std::make_unique<X11Connection>())
{
    if (!m_connection->open(displayName))
        return;
    Display* display = m_connection->display();
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    m_selection = XInternAtom(display, name.constData(), False);
}

X11Compositor::~X11Compositor() = default;

bool X11Compositor::isActive() const
{
    Display* display = m_connection->display();
    return display && m_selection != None && XGetSelectionOwner(display, m_selection) != None;
}
