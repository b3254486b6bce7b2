// Another process that registers the fallback hotkey on $DISPLAY and reports what happened
// through its log lines, then exits.
#include "engine/HotkeyListener.h"
#include "platform/qt/QtClock.h"
#include "platform/x11/X11GlobalHotkey.h"
#include "tests/support/FakeKeyEventTap.h"
#include "tests/support/FakePermissions.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FakePermissions permissions;
    FakeKeyEventTap tap;
    X11GlobalHotkey hotkey(QString{});
    QtClock clock;
    HotkeyListener listener({permissions, tap, hotkey, clock});
    listener.registerFallbackHotkey();
    return listener.hasFallbackHotkey() ? 0 : 1;
}
