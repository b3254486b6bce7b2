#pragma once

#include <QObject>

// The system-wide fallback hotkey Ctrl+Shift+A. Main thread only; signals are emitted on the main loop.
// While grabbed, the key combination reaches no other application.
class GlobalHotkey : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~GlobalHotkey() override = default;

    // 0 when the hotkey is now held by us; otherwise the failure status (X11: the X error code,
    // BadAccess (10) when another client holds the keys), and nothing is held.
    virtual int grab() = 0;
    // Gives the keys back. Safe to call when not grabbed.
    virtual void release() = 0;

signals:
    void triggered(); // once per press of the combination
    void lost(); // the grab is gone for good (the X server closed); grab() may be tried again
};
