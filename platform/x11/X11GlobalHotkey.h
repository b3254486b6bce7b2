#pragma once

#include "platform/GlobalHotkey.h"

#include <QString>

#include <memory>

class X11Connection;
union _XEvent;

// Ctrl+Shift+A grabbed on the root window with XGrabKey, also with Caps Lock and Num Lock on, so the
// combination reaches no other client while we hold it.
class X11GlobalHotkey final : public GlobalHotkey
{
public:
    // `displayName`: empty means $DISPLAY.
    explicit X11GlobalHotkey(QString displayName, QObject* parent = nullptr);
    ~X11GlobalHotkey() override;

    int grab() override;
    void release() override;

private:
    void handleEvent(_XEvent& event);
    void ungrabAll();

    QString m_displayName;
    std::unique_ptr<X11Connection> m_connection;
    int m_keycode = 0;
    bool m_keyDown = false;
};
