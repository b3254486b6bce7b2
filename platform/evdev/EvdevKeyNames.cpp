#include "platform/evdev/EvdevKeyNames.h"

#include <libevdev/libevdev.h>
#include <linux/input.h>

int evdevKeyCode(const QString& name)
{
    const QByteArray latin = name.toLatin1();
    const int code = libevdev_event_code_from_name(EV_KEY, latin.constData());
    return code < 0 ? KEY_FN : code;
}
