#pragma once

// Qt and gtest before Xlib, whose macros (Status, None, Bool) break their headers.
#include "shell/FloatingBarView.h"
#include "shell/RecordingOverlayController.h"
#include "tests/engine/RecordingManagerTestRig.h"
#include "tests/shell/PanelTargetProcess.h"
#include "tests/support/FakeAudioInput.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RequiredService.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/x11/X11Compositor.h"
#include "platform/x11/X11MouseMonitor.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

// The display an executable of the panel's tests runs on: the one in the environment variable that its
// build names (VUMO_PANEL_DISPLAY_VARIABLE), or empty.
inline QString panelTestDisplay()
{
    return QString::fromLocal8Bit(qgetenv(VUMO_PANEL_DISPLAY_VARIABLE));
}

// The pointer and keyboard of a user, through XTest on a connection of our own.
class FakeUser
{
public:
    explicit FakeUser(const QString& display)
        : m_display(XOpenDisplay(display.toLocal8Bit().constData()))
    { }
    ~FakeUser()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    void moveTo(const QPoint& at)
    {
        XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), CurrentTime);
        XFlush(m_display);
        QTest::qWait(30); // the server and Qt see the move before the press
    }
    void click(const QPoint& at)
    {
        moveTo(at);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XFlush(m_display);
    }
    void type(const char* letters)
    {
        for (const char* letter = letters; *letter; ++letter) {
            const char name[2] = {*letter, 0};
            const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(name));
            XTestFakeKeyEvent(m_display, code, True, CurrentTime);
            XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        }
        XFlush(m_display);
    }

private:
    Display* m_display;
};

// The panel of a recording manager on fakes, with the real mouse monitor and compositor check, a target
// window of another client and a user, all on panelTestDisplay().
class PanelX11Test : public testing::Test
{
protected:
    void SetUp() override
    {
        VUMO_REQUIRE_SERVICE(!display.isEmpty(), VUMO_PANEL_DISPLAY_VARIABLE " is not set");
        rig.overlay.onUpdate = [this](RecordingManager::State state) { controller.updateState(state); };
    }

    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    FloatingBarView* panel() const { return controller.overlayPanel(); }
    QRect panelFrame() const { return panel()->geometry(); }
    [[nodiscard]] bool showPanel()
    {
        controller.show();
        return QTest::qWaitForWindowExposed(panel());
    }
    [[nodiscard]] bool waitForPanelSize(const QSize& size)
    {
        return target.waitFor([&] { return panelFrame().size() == size && !controller.overlayPanel()->isHidden(); });
    }
    QPoint onPanel(const QPointF& local) const { return panelFrame().topLeft() + local.toPoint(); }
    QRect around(const QRect& frame) const { return frame.adjusted(-60, -40, 60, 8); }
    void pause(int ms)
    {
        target.waitFor([] { return false; }, ms);
    }

    const QString display = panelTestDisplay();
    FakeAudioInput input;
    FakeClock clock;
    RecordingRig rig{input, clock};
    X11MouseMonitor mouse{display};
    X11Compositor compositor{display};
    RecordingOverlayController controller{{[this]() -> RecordingManager& { return rig.manager; },
                                           [this]() -> AudioLevelProvider& { return rig.levels; }, mouse, compositor}};
    PanelTargetProcess target;
    FakeUser user{display};
};
