// Every process-wide instance: created on first use from the real backends of LinuxPlatform, kept for
// the life of the process (never destroyed, so nothing runs after the QApplication is gone).

#include "app/SharedInstances.h"
#include "account/AuthManager.h"
#include "account/SyncManager.h"
#include "engine/AudioLevelProvider.h"
#include "engine/AudioRecorder.h"
#include "engine/HistoryStore.h"
#include "engine/HotkeyListener.h"
#include "engine/RecordingManager.h"
#include "engine/ServiceEndpoint.h"
#include "engine/ServiceRewriter.h"
#include "engine/Settings.h"
#include "engine/TextProcessor.h"
#include "engine/TranscriptionClient.h"
#include "pages/AccountView.h"
#include "pages/DictionaryView.h"
#include "pages/HomeView.h"
#include "pages/ModeEditorSheet.h"
#include "pages/PlaceholderView.h"
#include "pages/SettingsView.h"
#include "pages/SnippetEditorSheet.h"
#include "pages/SnippetsView.h"
#include "pages/StyleView.h"
#include "platform/LinuxKeyEventTap.h"
#include "platform/LinuxPlatform.h"
#include "platform/qt/BrowserWebAuthSession.h"
#include "platform/qt/KeyringProcessSecretStore.h"
#include "shell/MainWindowController.h"
#include "shell/OnboardingWindowController.h"
#include "shell/RecordingOverlayController.h"

#include <QCoreApplication>

namespace {

QString serviceBaseURL()
{
    return ServiceEndpoint::configuredBaseURL(sharedPlatform().standardDefaults);
}

std::optional<QString> loadToken()
{
    return AuthManager::shared().loadToken();
}

void whenTokenKnown(QObject* context, AuthManager::TokenUse use)
{
    AuthManager::shared().whenTokenKnown(context, std::move(use));
}

bool isLoggedIn()
{
    return AuthManager::shared().isLoggedIn();
}

QNetworkAccessManager& sharedNetwork()
{
    return sharedPlatform().network();
}

TextProcessor& sharedTextProcessor()
{
    static auto* instance = [] {
        auto rewriter = std::make_unique<ServiceRewriter>(
            ServiceRewriter::Collaborators{sharedSettings(), sharedNetwork, &loadToken, serviceBaseURL()});
        return new TextProcessor(sharedSettings(), std::move(rewriter));
    }();
    return *instance;
}

// The main window's pages, each built on its first selection from the shared instances.
QWidget* makeMainWindowPage(SidebarPage page)
{
    auto& platform = sharedPlatform();
    switch (page) {
    case SidebarPage::home: {
        HomeView::Collaborators with{HistoryStore::shared(), SyncManager::shared(), sharedSettings(),
                                     *platform.pasteboard, &isLoggedIn};
        with.keys = &currentKeySetup;
        return new HomeView(std::move(with));
    }
    case SidebarPage::dictionary:
        return new DictionaryView({sharedSettings(), SyncManager::shared(), &isLoggedIn});
    case SidebarPage::snippets:
        return new SnippetsView({sharedSettings(), SyncManager::shared(), &isLoggedIn});
    case SidebarPage::mode:
        return new StyleView(sharedSettings());
    case SidebarPage::notes:
        return new PlaceholderView(QStringLiteral("note.text"), QStringLiteral("Notes"),
                                   QStringLiteral("Quick voice notes saved for later reference."));
    case SidebarPage::account:
        return new AccountView(AuthManager::shared(), SyncManager::shared());
    case SidebarPage::settings:
        return new SettingsView({sharedSettings(), permissionStatusSources(), *platform.systemSettings});
    }
    Q_UNREACHABLE();
    return nullptr;
}

} // namespace

Settings& sharedSettings()
{
    static auto* instance = [] {
        auto& platform = LinuxPlatform::shared();
        return new Settings(platform.standardDefaults, platform.keyboardDefaults);
    }();
    return *instance;
}

LinuxPlatform& sharedPlatform()
{
    static LinuxPlatform& platform = []() -> LinuxPlatform& {
        auto& instance = LinuxPlatform::shared();
        instance.chooseKeyTap(sharedSettings().fnKey());
        return instance;
    }();
    return platform;
}

KeySetup currentKeySetup()
{
    return PermissionStatus(permissionStatusSources()).keys();
}

PermissionStatus::Collaborators permissionStatusSources()
{
    auto& platform = sharedPlatform();
    return {*platform.inputDevices, *platform.microphone, HotkeyListener::shared(), *platform.keyEventTap,
            sharedSettings()};
}

HotkeyListener& HotkeyListener::shared()
{
    static auto* instance = [] {
        auto& platform = sharedPlatform();
        auto* listener = new HotkeyListener(
            {*platform.keyTapPermissions, *platform.keyEventTap, *platform.hotkey, *platform.clock});
        // Devices that became readable while no tap runs: the keyboards can be read now.
        QObject::connect(platform.keyEventTap.get(), &LinuxKeyEventTap::inputDevicesChanged, platform.keyEventTap.get(),
                         [listener] { PermissionStatus::startFnHotkeyIfNeeded(*listener); });
        return listener;
    }();
    return *instance;
}

AudioRecorder& AudioRecorder::shared()
{
    static auto* instance = new AudioRecorder(*sharedPlatform().audioInput);
    return *instance;
}

AudioLevelProvider& AudioLevelProvider::shared()
{
    static auto* instance = new AudioLevelProvider(AudioRecorder::shared());
    return *instance;
}

TranscriptionClient& TranscriptionClient::shared()
{
    static auto* instance
        = new TranscriptionClient({sharedSettings(), sharedNetwork, &whenTokenKnown, serviceBaseURL()});
    return *instance;
}

HistoryStore& HistoryStore::shared()
{
    static auto* instance = new HistoryStore(sharedSettings());
    return *instance;
}

AuthManager& AuthManager::shared()
{
    static auto* instance = [] {
        auto& platform = sharedPlatform();
        // Its helper beside the program; the application's end kills a helper still running.
        auto* secretStore = new KeyringProcessSecretStore(
            QString::fromLatin1(AuthManager::secretServiceName),
            QCoreApplication::applicationDirPath() + QStringLiteral("/vumo-keyring"));
        return new AuthManager({*secretStore, sharedSettings(), sharedNetwork, *platform.webAuthSession,
                                serviceBaseURL(), [] { SyncManager::shared().syncAll(); }});
    }();
    return *instance;
}

SyncManager& SyncManager::shared()
{
    static auto* instance = [] {
        return new SyncManager(
            {sharedSettings(), HistoryStore::shared(), sharedNetwork, &loadToken, &isLoggedIn, serviceBaseURL()});
    }();
    return *instance;
}

RecordingManager& RecordingManager::shared()
{
    static auto* instance = [] {
        auto& platform = sharedPlatform();
        return new RecordingManager({*platform.microphone, *platform.workspace, AudioRecorder::shared(),
                                     AudioLevelProvider::shared(), TranscriptionClient::shared(), sharedTextProcessor(),
                                     *platform.pasteboard, *platform.primarySelection, *platform.keystrokes,
                                     HistoryStore::shared(), sharedSettings(), *platform.sounds,
                                     RecordingOverlayController::shared(), *platform.clock, &isLoggedIn,
                                     [](int words) { SyncManager::shared().incrementStats(words); }});
    }();
    return *instance;
}

RecordingOverlayController& RecordingOverlayController::shared()
{
    // The manager holds this controller: the bar reads the manager on the first show(), not here.
    static auto* instance = [] {
        auto& platform = sharedPlatform();
        return new RecordingOverlayController({[]() -> RecordingManager& { return RecordingManager::shared(); },
                                               []() -> AudioLevelProvider& { return AudioLevelProvider::shared(); },
                                               *platform.mouseMonitor, *platform.compositor, {}, &currentKeySetup});
    }();
    return *instance;
}

OnboardingWindowController& OnboardingWindowController::shared()
{
    static auto* instance = [] {
        auto& platform = sharedPlatform();
        return new OnboardingWindowController({{*platform.inputDevices, HotkeyListener::shared(), *platform.keyEventTap,
                                                *platform.microphone, *platform.clock, sharedSettings()},
                                               sharedSettings()});
    }();
    return *instance;
}

MainWindowController& MainWindowController::shared()
{
    static auto* instance = new MainWindowController(&makeMainWindowPage);
    return *instance;
}
