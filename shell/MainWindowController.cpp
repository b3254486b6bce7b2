#include "shell/MainWindowController.h"

#include "shell/ClosingWindow.h"

#include "ui/PageParts.h"
#include "ui/Palette.h"
#include "ui/WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

MainWindowController::MainWindowController(MainWindowView::PageFactory makePage)
    : m_makePage(std::move(makePage))
{ }

MainWindowController::~MainWindowController()
{
    delete m_window;
}

void MainWindowController::showWindow()
{
    if (!m_window)
        createWindow();
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void MainWindowController::createWindow()
{
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setObjectName(QStringLiteral("mainWindow"));
    m_window->setWindowTitle(QStringLiteral("Vumo"));
    m_window->setMinimumSize(minimumSize);
    PageParts::fillBackground(m_window, Palette::pageBackground());
    auto* close = new QShortcut(QKeySequence::Close, m_window); // Ctrl+W
    QObject::connect(close, &QShortcut::activated, m_window, &QWidget::close);

    m_view = new MainWindowView(m_page, SidebarPages::mainPages(), m_makePage, m_window);
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    ClosingWindow::watch(*m_window, [this] { letGoOfWindow(); });

    // Placed the first time on the pointer's screen; later at the place the user left it at.
    if (m_geometry.isEmpty() || !m_window->restoreGeometry(m_geometry))
        WindowPlacement::placeOnScreen(*m_window, contentSize, QGuiApplication::screenAt(QCursor::pos()));
}

void MainWindowController::letGoOfWindow()
{
    m_page = m_view->selectedPage();
    m_geometry = m_window->saveGeometry();
    m_view = nullptr;
    ClosingWindow::release(std::exchange(m_window, nullptr));
}
