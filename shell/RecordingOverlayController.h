#pragma once

#include "engine/RecordingOverlay.h"
#include "platform/KeyboardAccess.h"
#include "ui/Tween.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSize>

#include <functional>

class AudioLevelProvider;
class Compositor;
class FloatingBarView;
class MouseMonitor;

// The floating recording panel: a borderless window centred just above the bottom of the screen under
// the pointer, hosting the floating bar. It never takes the keyboard focus, stays above other windows
// (raised on every state change), takes the pointer only inside the bar's visible shape, grows for a
// recording and shrinks back, follows clicks in other applications to their screen, and is re-placed
// at once when screens change. Main thread, except updateState.
class RecordingOverlayController final : public QObject, public RecordingOverlay
{
    Q_OBJECT

public:
    static constexpr QSize idleSize{240, 50};
    static constexpr QSize activeSize{392, 60};
    static constexpr double resizeSeconds = 0.35;
    static constexpr double followSeconds = 0.3;

    struct Collaborators
    {
        // The manager holds this controller, so both are read on the first show(), never before.
        std::function<RecordingManager&()> recordingManager;
        std::function<AudioLevelProvider&()> audioLevels;
        MouseMonitor& mouseMonitor;
        Compositor& compositor;
        std::function<QPoint()> pointerPosition = {}; // global, logical; QCursor::pos() when not set
        std::function<KeySetup()> keys = {}; // the key the bar's hint names; fn when not set
    };

    static RecordingOverlayController& shared(); // app/SharedInstances.cpp
    explicit RecordingOverlayController(Collaborators with, QObject* parent = nullptr);
    ~RecordingOverlayController() override;

    // Creates, places and shows the panel and starts watching screens and clicks; later calls do nothing.
    void show();
    // Resizes the panel for `state` on the pointer's screen (0.35 s ease-in-ease-out). Any thread: the
    // work runs on a later turn of the main loop, and is dropped if the controller is gone by then.
    void updateState(RecordingManager::State state) override;
    // Moves the panel (0.3 s, size kept) to the screen under the pointer when that screen changed.
    void followMouseScreen();
    // The first screen whose geometry holds the pointer, else the primary screen (null without screens).
    QScreen* screenWithMouse() const;
    // A screen was added, removed or changed: the panel goes at once to the pointer's screen, size kept.
    void repositionForScreenChange();

    FloatingBarView* overlayPanel() const { return m_overlayPanel; } // the panel window; null before show()
    QScreen* currentScreen() const { return m_currentScreen; }
    // The size the panel has, or is moving to.
    QSize panelSize() const { return m_moveTo.size(); }

private:
    void createPanel();
    QRect placedFrame(const QSize& size) const;
    void moveTo(const QRect& frame, double seconds);
    void watchScreen(QScreen* screen);

    Collaborators m_with;
    FloatingBarView* m_overlayPanel = nullptr; // owned; a top-level widget has no parent to delete it
    QPointer<QScreen> m_currentScreen; // Qt deletes a screen that is unplugged
    Tween m_move;
    QRect m_moveFrom;
    QRect m_moveTo{QPoint(0, 0), idleSize};
};
