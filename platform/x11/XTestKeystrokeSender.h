#pragma once

#include "platform/KeystrokeSender.h"

#include <QByteArray>

struct _XDisplay;

// Key strokes through the XTest extension on a connection of its own to the X server.
class XTestKeystrokeSender final : public KeystrokeSender
{
public:
    // `displayName` empty: $DISPLAY. Without a server or XTest every send fails.
    explicit XTestKeystrokeSender(const QByteArray& displayName = {});
    ~XTestKeystrokeSender() override;
    XTestKeystrokeSender(const XTestKeystrokeSender&) = delete;
    XTestKeystrokeSender& operator=(const XTestKeystrokeSender&) = delete;

    bool sendPaste() override;

private:
    void followKeyboardMapping();
    void releaseHeldModifiers();

    _XDisplay* m_display = nullptr;
};
