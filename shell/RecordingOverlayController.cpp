#include "shell/RecordingOverlayController.h"

#include "platform/Compositor.h"
#include "platform/MouseMonitor.h"
#include "shell/FloatingBarView.h"
#include "shell/PanelPlacement.h"

#include <QCursor>
#include <QGuiApplication>

RecordingOverlayController::RecordingOverlayController(Collaborators with, QObject* parent)
    : QObject(parent)
    , m_with(std::move(with))
{
    if (!m_with.pointerPosition)
        m_with.pointerPosition = [] { return QCursor::pos(); };
    connect(&m_move, &Tween::valueChanged, this, [this](double progress) {
        if (m_overlayPanel)
            m_overlayPanel->setGeometry(PanelPlacement::interpolate(m_moveFrom, m_moveTo, progress));
    });
}

RecordingOverlayController::~RecordingOverlayController()
{
    delete m_overlayPanel;
}

void RecordingOverlayController::show()
{
    if (m_overlayPanel)
        return;
    createPanel();
    m_currentScreen = screenWithMouse();
    moveTo(placedFrame(idleSize), 0);
    m_overlayPanel->show();
    m_overlayPanel->raise();
    auto* application = qGuiApp;
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(application, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watchScreen(screen);
        repositionForScreenChange();
    });
    // Queued: the removed screen is still listed while the signal is delivered.
    connect(application, &QGuiApplication::screenRemoved, this, &RecordingOverlayController::repositionForScreenChange,
            Qt::QueuedConnection);
    connect(&m_with.mouseMonitor, &MouseMonitor::clicked, this, &RecordingOverlayController::followMouseScreen);
    m_with.mouseMonitor.start(); // false on a desktop that shows no clicks: the panel then stays put
}

void RecordingOverlayController::updateState(RecordingManager::State state)
{
    QMetaObject::invokeMethod(
        this,
        [this, state] {
            m_currentScreen = screenWithMouse();
            if (!m_overlayPanel)
                return;
            m_overlayPanel->setComposited(m_with.compositor.isActive());
    m_overlayPanel->setKeySource(m_with.keys);
            m_overlayPanel->raise(); // a window gone full screen since may cover it otherwise
            const QSize size = state == RecordingManager::State::idle ? idleSize : activeSize;
            moveTo(placedFrame(size), resizeSeconds);
        },
        Qt::QueuedConnection);
}

void RecordingOverlayController::followMouseScreen()
{
    QScreen* screen = screenWithMouse();
    if (screen == m_currentScreen)
        return; // both absent, or the same screen
    m_currentScreen = screen;
    if (m_overlayPanel)
        moveTo(placedFrame(panelSize()), followSeconds);
}

QScreen* RecordingOverlayController::screenWithMouse() const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<QRect> geometries;
    for (const QScreen* screen : screens)
        geometries.append(screen->geometry());
    const int index = PanelPlacement::screenIndexAt(m_with.pointerPosition(), geometries);
    return index >= 0 ? screens[index] : QGuiApplication::primaryScreen();
}

void RecordingOverlayController::repositionForScreenChange()
{
    if (!m_overlayPanel)
        return;
    m_currentScreen = screenWithMouse();
    moveTo(placedFrame(panelSize()), 0);
}

void RecordingOverlayController::createPanel()
{
    m_overlayPanel = new FloatingBarView(m_with.recordingManager(), m_with.audioLevels());
    // A tool window the window manager leaves alone: no focus, no frame, on every desktop, above the rest.
    m_overlayPanel->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                   | Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
    m_overlayPanel->setAttribute(Qt::WA_ShowWithoutActivating);
    m_overlayPanel->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    m_overlayPanel->setFocusPolicy(Qt::NoFocus);
    m_overlayPanel->setWindowTitle(QStringLiteral("Vumo"));
    m_overlayPanel->setComposited(m_with.compositor.isActive());
    m_overlayPanel->setKeySource(m_with.keys);
    m_overlayPanel->resize(idleSize);
}

QRect RecordingOverlayController::placedFrame(const QSize& size) const
{
    QScreen* screen = m_currentScreen ? m_currentScreen.data() : QGuiApplication::primaryScreen();
    return PanelPlacement::frame(size, screen ? std::optional(screen->availableGeometry()) : std::nullopt);
}

void RecordingOverlayController::moveTo(const QRect& frame, double seconds)
{
    m_moveFrom = m_overlayPanel->geometry();
    m_moveTo = frame;
    m_move.setValue(0);
    if (seconds <= 0 || m_moveFrom == frame) {
        m_overlayPanel->setGeometry(frame);
        return;
    }
    m_move.animateTo(1, seconds);
}

void RecordingOverlayController::watchScreen(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &RecordingOverlayController::repositionForScreenChange);
    connect(screen, &QScreen::availableGeometryChanged, this, &RecordingOverlayController::repositionForScreenChange);
}
