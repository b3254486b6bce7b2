#include "shell/OnboardingWindowController.h"

#include "engine/Settings.h"
#include "shell/ClosingWindow.h"
#include "ui/WindowPlacement.h"


OnboardingWindowController::OnboardingWindowController(Collaborators with)
    : m_with(with)
{ }

OnboardingWindowController::~OnboardingWindowController() = default;

void OnboardingWindowController::show()
{
    if (!m_window)
        createWindow();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // After the window took the focus, so that the dialog opens over it with the focus.
    m_window->requestAccessibilityIfNeeded();
}

// Titled and closable only: a fixed size, no minimise or maximise button. The window manager draws the
// title bar and its title.
void OnboardingWindowController::createWindow()
{
    m_window = std::make_unique<OnboardingView>(m_with.steps);
    m_window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_window->setWindowTitle(QString::fromLatin1(windowTitle));
    m_window->steps().onComplete = [this] { complete(); };
    // The call may come from inside the window's own work: the window goes once that has returned.
    ClosingWindow::watch(*m_window, [this] { ClosingWindow::release(m_window.release()); });
    // Fixed at the size its screen holds: on a low screen (a high scale) its contents scroll.
    m_window->setMinimumHeight(0);
    WindowPlacement::placeOnScreen(*m_window, QSize(OnboardingView::windowWidth, OnboardingView::windowHeight));
    m_window->setFixedHeight(m_window->height());
}

void OnboardingWindowController::complete()
{
    m_with.settings.setOnboardingComplete(true);
    if (m_window)
        m_window->close();
}
