// The program as far as signing in goes, with the Account page on the screen: the start of `vumo`
// (one running instance, the real backends and shared instances), and then, as a user would:
//   --press-sign-in        presses "Sign in with Apple" once the page is shown
//   --screenshot=<path>    saves the page once signed in and synced, or once the sign-in failed
//   --sign-out             signs out once the stored session was restored, then ends
#include "account/AuthManager.h"
#include "account/SyncManager.h"
#include "app/InstanceStart.h"
#include "app/SharedInstances.h"
#include "pages/AccountView.h"
#include "platform/LinuxPlatform.h"
#include "platform/qt/BrowserWebAuthSession.h"
#include "ui/UiTheme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSaveFile>
#include <QTest>
#include <QTimer>

namespace {

// The test waits for the file: it appears whole.
void saveSoon(AccountView& page, const QString& path)
{
    QTimer::singleShot(200, &page, [&page, path] {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && page.grab().save(&file, "PNG"))
            file.commit();
    });
}

void saveWhenDone(AccountView& page, AuthManager& auth, SyncManager& sync, const QString& path)
{
    QObject::connect(&sync, &SyncManager::isSyncingChanged, &page, [&page, &sync, path](bool syncing) {
        if (!syncing && sync.lastSyncDate())
            saveSoon(page, path);
    });
    QObject::connect(&auth, &AuthManager::authErrorChanged, &page, [&page, &auth, path] {
        if (auth.authError())
            saveSoon(page, path);
    });
}

} // namespace

int main(int argc, char** argv)
{
    InstanceStart start(argc, argv);
    if (const std::optional<int> handedOver = start.handOverToRunningInstance())
        return *handedOver;

    QApplication app(argc, argv);
    UiTheme::apply(app);
    start.serve(*sharedPlatform().webAuthSession, AuthManager::shared());
    const QStringList arguments = QApplication::arguments();

    AuthManager& auth = AuthManager::shared();
    SyncManager& sync = SyncManager::shared();
    if (arguments.contains(QStringLiteral("--sign-out"))) {
        auth.whenTokenKnown(&app, [&](const std::optional<QString>&) {
            auth.signOut();
            QTimer::singleShot(500, &app, &QApplication::quit);
        });
        return QApplication::exec();
    }
    AccountView page(auth, sync);
    page.resize(640, 620);
    page.show();
    for (const QString& argument : arguments) {
        if (argument.startsWith(QStringLiteral("--screenshot=")))
            saveWhenDone(page, auth, sync, argument.section(QLatin1Char('='), 1));
    }
    if (arguments.contains(QStringLiteral("--press-sign-in"))) {
        if (!QTest::qWaitForWindowExposed(&page))
            return 2;
        QTest::mouseClick(page.signInButton(), Qt::LeftButton);
    }
    return QApplication::exec();
}
