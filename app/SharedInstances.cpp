// Every process-wide instance: created on first use from the real backends of LinuxPlatform, kept for
// the life of the process (never destroyed, so nothing runs after the QApplication is gone).

#include "account/AuthManager.h"
#include "account/SyncManager.h"
#include "app/LinuxPlatform.h"
#include "app/shell/MainWindowController.h"
#include "app/shell/OnboardingWindowController.h"
#include "app/shell/RecordingOverlayController.h"
#include "app/shell/SettingsView.h"
#include "engine/AudioLevelProvider.h"
#include "engine/AudioRecorder.h"
#include "engine/HistoryStore.h"
#include "engine/HotkeyListener.h"
#include "engine/RecordingManager.h"
#include "engine/ServiceEndpoint.h"
#include "engine/ServiceRewriter.h"
#include "engine/TextProcessor.h"
#include "engine/TranscriptionClient.h"
#include "pages/AccountView.h"
#include "pages/DictionaryView.h"
#include "pages/HomeView.h"
#include "pages/ModeEditorSheet.h"
#include "pages/PlaceholderView.h"
#include "pages/SnippetEditorSheet.h"
#include "pages/SnippetsView.h"
#include "pages/StyleView.h"
#include "platform/qt/BrowserWebAuthSession.h"

namespace {

QString serviceBaseURL()
{
    return ServiceEndpoint::configuredBaseURL(LinuxPlatform::shared().standardDefaults);
}

std::optional<QString> loadToken()
{
    return AuthManager::shared().loadToken();
}

bool isLoggedIn()
{
    return AuthManager::shared().isLoggedIn();
}

TextProcessor& sharedTextProcessor()
{
    static auto* instance = [] {
        auto& platform = LinuxPlatform::shared();
        auto rewriter = std::make_unique<ServiceRewriter>(
            ServiceRewriter::Collaborators{platform.settings, *platform.network, &loadToken, serviceBaseURL()});
        return new TextProcessor(platform.settings, std::move(rewriter));
    }();
    return *instance;
}

// The main window's pages, each built on its first selection from the shared instances.
QWidget* makeMainWindowPage(SidebarPage page)
{
    auto& platform = LinuxPlatform::shared();
    switch (page) {
    case SidebarPage::home:
        return new HomeView(
            {HistoryStore::shared(), SyncManager::shared(), platform.settings, *platform.pasteboard, &isLoggedIn});
    case SidebarPage::dictionary:
        return new DictionaryView({platform.settings, SyncManager::shared(), &isLoggedIn});
    case SidebarPage::snippets:
        return new SnippetsView({platform.settings, SyncManager::shared(), &isLoggedIn});
    case SidebarPage::mode:
        return new StyleView(platform.settings);
    case SidebarPage::notes:
        return new PlaceholderView(QStringLiteral("note.text"), QStringLiteral("Notes"),
                                   QStringLiteral("Quick voice notes saved for later reference."));
    case SidebarPage::account:
        return new AccountView(AuthManager::shared(), SyncManager::shared());
    case SidebarPage::settings:
        return new SettingsView({platform.settings, HotkeyListener::shared(), *platform.inputDevices,
                                 *platform.microphone, *platform.systemSettings});
    }
    Q_UNREACHABLE();
    return nullptr;
}

} // namespace

HotkeyListener& HotkeyListener::shared()
{
    static auto* instance = [] {
        auto& platform = LinuxPlatform::shared();
        return new HotkeyListener(
            {*platform.keyTapPermissions, *platform.keyEventTap, *platform.hotkey, *platform.clock});
    }();
    return *instance;
}

AudioRecorder& AudioRecorder::shared()
{
    static auto* instance = new AudioRecorder(*LinuxPlatform::shared().audioInput);
    return *instance;
}

AudioLevelProvider& AudioLevelProvider::shared()
{
    static auto* instance = new AudioLevelProvider(AudioRecorder::shared());
    return *instance;
}

TranscriptionClient& TranscriptionClient::shared()
{
    static auto* instance = new TranscriptionClient({LinuxPlatform::shared().settings, &loadToken, serviceBaseURL()});
    return *instance;
}

HistoryStore& HistoryStore::shared()
{
    static auto* instance = new HistoryStore(LinuxPlatform::shared().settings);
    return *instance;
}

AuthManager& AuthManager::shared()
{
    static auto* instance = [] {
        auto& platform = LinuxPlatform::shared();
        return new AuthManager({*platform.secretStore, platform.settings, *platform.network, *platform.webAuthSession,
                                serviceBaseURL(), [] { SyncManager::shared().syncAll(); }});
    }();
    return *instance;
}

SyncManager& SyncManager::shared()
{
    static auto* instance = [] {
        auto& platform = LinuxPlatform::shared();
        return new SyncManager(
            {platform.settings, HistoryStore::shared(), *platform.network, &loadToken, &isLoggedIn, serviceBaseURL()});
    }();
    return *instance;
}

RecordingManager& RecordingManager::shared()
{
    static auto* instance = [] {
        auto& platform = LinuxPlatform::shared();
        return new RecordingManager({*platform.microphone, *platform.workspace, AudioRecorder::shared(),
                                     AudioLevelProvider::shared(), TranscriptionClient::shared(), sharedTextProcessor(),
                                     *platform.pasteboard, *platform.primarySelection, *platform.keystrokes,
                                     HistoryStore::shared(), platform.settings, *platform.sounds,
                                     RecordingOverlayController::shared(), *platform.clock, &isLoggedIn,
                                     [](int words) { SyncManager::shared().incrementStats(words); }});
    }();
    return *instance;
}

RecordingOverlayController& RecordingOverlayController::shared()
{
    // The manager holds this controller: the bar reads the manager on the first show(), not here.
    static auto* instance = [] {
        auto& platform = LinuxPlatform::shared();
        return new RecordingOverlayController({[]() -> RecordingManager& { return RecordingManager::shared(); },
                                               []() -> AudioLevelProvider& { return AudioLevelProvider::shared(); },
                                               *platform.mouseMonitor, *platform.compositor});
    }();
    return *instance;
}

OnboardingWindowController& OnboardingWindowController::shared()
{
    static auto* instance = [] {
        auto& platform = LinuxPlatform::shared();
        return new OnboardingWindowController({{*platform.inputDevices, HotkeyListener::shared(), *platform.keyEventTap,
                                                *platform.microphone, *platform.clock},
                                               platform.settings});
    }();
    return *instance;
}

MainWindowController& MainWindowController::shared()
{
    static auto* instance = new MainWindowController(&makeMainWindowPage);
    return *instance;
}
