#pragma once

#include <QString>

// The evdev code of a key name such as "KEY_FN" or "KEY_WAKEUP"; KEY_FN for a name that is not a key.
int evdevKeyCode(const QString& name);
