#include "account/AuthManager.h"
#include "app/InstanceStart.h"
#include "app/LinuxPlatform.h"
#include "app/ShutDownDictation.h"
#include "app/TerminationSignals.h"
#include "app/shell/RecordingOverlayController.h"
#include "app/shell/UiTheme.h"
#include "engine/AudioRecorder.h"
#include "engine/HotkeyListener.h"
#include "engine/RecordingManager.h"
#include "platform/qt/BrowserWebAuthSession.h"

#include <QApplication>

#include <csignal>

namespace {

void wireHotkeys(HotkeyListener& listener, RecordingManager& manager)
{
    listener.onStartRecording = [&manager] { manager.startRecording(); };
    listener.onStopRecording = [&manager] { manager.stopRecording(); };
    listener.startFnKeyListening();
    listener.registerFallbackHotkey();
}

} // namespace

int main(int argc, char** argv)
{
    // A later start (the desktop's "vumo:" handler among them) hands its request to the running
    // instance and ends here, before it opens the display or touches a hotkey.
    InstanceStart start(argc, argv);
    if (const std::optional<int> handedOver = start.handOverToRunningInstance())
        return *handedOver;

    // Every backend speaks X11 (XTest, XGrabKey, XInput2), so the clipboard must be the X11 one too,
    // also in a Wayland session (through XWayland).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vumo"));
    QApplication::setApplicationVersion(QStringLiteral(VUMO_VERSION));
    // The program lives in the background; closing a window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    UiTheme::apply(app);
    start.serve(*LinuxPlatform::shared().webAuthSession, AuthManager::shared());

    HotkeyListener& listener = HotkeyListener::shared();
    RecordingManager& manager = RecordingManager::shared();
    wireHotkeys(listener, manager);
    RecordingOverlayController::shared().show();

    TerminationSignals termination({SIGINT, SIGTERM});
    QObject::connect(&termination, &TerminationSignals::received, &app, [&] {
        shutDownDictation(listener, manager, AudioRecorder::shared());
        QApplication::quit();
    });
    return QApplication::exec();
}
