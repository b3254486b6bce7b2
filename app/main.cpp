#include "account/AuthManager.h"
#include "account/SyncManager.h"
#include "app/AppDelegate.h"
#include "app/InstanceStart.h"
#include "app/SharedInstances.h"
#include "app/ShutDownDictation.h"
#include "engine/AudioRecorder.h"
#include "engine/HistoryStore.h"
#include "engine/HotkeyListener.h"
#include "engine/RecordingManager.h"
#include "platform/LinuxPlatform.h"
#include "platform/dbus/StatusNotifierHost.h"
#include "platform/posix/FreedMemory.h"
#include "platform/posix/TerminationSignals.h"
#include "platform/qt/BrowserWebAuthSession.h"
#include "shell/MainWindowController.h"
#include "shell/OnboardingWindowController.h"
#include "shell/RecordingOverlayController.h"
#include "ui/UiTheme.h"

#include <QApplication>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

AppDelegate::Collaborators delegateCollaborators()
{
    LinuxPlatform& platform = sharedPlatform();
    AppDelegate::Collaborators with{sharedSettings(),
                                    HotkeyListener::shared(),
                                    RecordingManager::shared(),
                                    HistoryStore::shared(),
                                    permissionStatusSources(),
                                    *platform.pasteboard,
                                    [] { return QSystemTrayIcon::isSystemTrayAvailable(); },
                                    [] { RecordingOverlayController::shared().show(); },
                                    [] { OnboardingWindowController::shared().show(); },
                                    [] { MainWindowController::shared().showWindow(); },
                                    [] { return AuthManager::shared().isLoggedIn(); },
                                    [] { SyncManager::shared().syncAll(); },
                                    [] { return SyncManager::shared().lastSyncDate(); },
                                    [] { return SyncManager::shared().isSyncing(); },
                                    [] { shutDownDictation(RecordingManager::shared(), AudioRecorder::shared()); },
                                    [] { QApplication::quit(); }};
    with.whenSessionKnown = [](std::function<void()> then) {
        AuthManager::shared().whenTokenKnown(qApp, [then](const std::optional<QString>&) { then(); });
    };
    with.trayTakesThemeNames = &statusNotifierHostRegistered;
    return with;
}

} // namespace

int main(int argc, char** argv)
{
    // A later start (the desktop's "vumo:" handler among them) hands its request to the running
    // instance and ends here, before it opens the display or touches a hotkey.
    InstanceStart start(argc, argv);
    if (const std::optional<int> handedOver = start.handOverToRunningInstance())
        return *handedOver;
    // The running instance now: a recording still on disk is one a killed run left.
    AudioRecorder::removeLeftoverRecordings();
    FreedMemory::returnLargeBlocksWhenFreed();
    FreedMemory::paintWithOneHelperThread();

    // Every backend speaks X11 (XTest, XGrabKey, XInput2), so the clipboard must be the X11 one too,
    // also in a Wayland session (through XWayland).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // A window painted through shared memory waits for the X server before each paint: two more
    // wake-ups in every frame of the floating bar while recording. Its small strips go as well through
    // the socket.
    qputenv("QT_XCB_NO_MITSHM", "1");
    // Qt would abort with a page of advice; one plain line says it.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && !LinuxPlatform::displayReachable()) {
        std::fputs("vumo: no X display to run on (DISPLAY is not set, or its server cannot be reached); start "
                   "Vumo from a desktop session\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vumo"));
    QApplication::setApplicationVersion(QStringLiteral(VUMO_VERSION));
    // The installed icon (scripts/install-desktop-files.sh) where the theme has it, else our own copy:
    // title bars, the taskbar and Alt+Tab show it for every window.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vumo"), QIcon(QStringLiteral(":/icons/vumo.svg"))));
    QGuiApplication::setDesktopFileName(QStringLiteral("vumo"));
    // The program lives in the tray; closing a window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    UiTheme::apply(app);

    AppDelegate delegate(delegateCollaborators());
    start.serve(*sharedPlatform().webAuthSession, AuthManager::shared(),
                [&delegate] { delegate.applicationShouldHandleReopen(); });

    // Every way out ends in the same termination: the power button, the termination signals, and the session's
    // end (the session manager asks the application to quit).
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &app, [] { QApplication::quit(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&delegate] { delegate.applicationWillTerminate(); });

    delegate.applicationDidFinishLaunching();
    // When the X server goes away under it (the session ended without asking the program to quit), Qt
    // ends the process at once from the main loop: what the termination owes the disk still runs.
    static AppDelegate* running = &delegate;
    std::atexit([] {
        if (running && QThread::currentThread() == QCoreApplication::instance()->thread())
            running->applicationWillTerminate(true);
    });
    const int code = QApplication::exec();
    running = nullptr;
    return code;
}
