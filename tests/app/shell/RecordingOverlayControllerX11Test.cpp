// Qt and gtest before Xlib, whose macros (Status, None, Bool) break their headers.
#include "app/shell/FloatingBarFigures.h"
#include "app/shell/FloatingBarView.h"
#include "app/shell/PanelPlacement.h"
#include "app/shell/RecordingOverlayController.h"
#include "tests/app/shell/PanelTargetProcess.h"
#include "tests/engine/RecordingManagerTestRig.h"
#include "tests/platform/x11/X11TestDisplay.h"
#include "tests/support/FakeAudioInput.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Screenshot.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/x11/X11Compositor.h"
#include "platform/x11/X11MouseMonitor.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using State = RecordingManager::State;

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

class PanelX11Test : public testing::Test
{
protected:
    void SetUp() override
    {
        VUMO_REQUIRE_X11_TEST_DISPLAY();
        rig.overlay.onUpdate = [this](State state) { controller.updateState(state); };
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

    FakeAudioInput input;
    FakeClock clock;
    RecordingRig rig{input, clock};
    X11MouseMonitor mouse{x11TestDisplay()};
    X11Compositor compositor{x11TestDisplay()};
    RecordingOverlayController controller{{[this]() -> RecordingManager& { return rig.manager; },
                                           [this]() -> AudioLevelProvider& { return rig.levels; }, mouse, compositor}};
    PanelTargetProcess target;
    FakeUser user{x11TestDisplay()};
};

} // namespace

TEST_F(PanelX11Test, aDictationFromThePanelLeavesTheFocusAndTheTypingWithTheTarget)
{
    ASSERT_TRUE(target.start(x11TestDisplay(), QRect(0, available().bottom() - 300, 1280, 300)));
    ASSERT_TRUE(showPanel());
    EXPECT_EQ(panelFrame(), PanelPlacement::frame({240, 50}, available()));
    EXPECT_FALSE(compositor.isActive()); // Xvfb with openbox: no compositor, so opaque inside the mask
    EXPECT_FALSE(panel()->isComposited());
    pause(200);
    EXPECT_FALSE(target.lostFocus());
    user.moveTo(QPoint(50, 50));
    pause(100);
    saveScreenGrab(around(panelFrame()), "panel-idle");

    // Hovering the pill shows the hint.
    const FloatingBarFigures::IdleLayout idle
        = FloatingBarFigures::idleLayout(panelFrame().size(), panel()->hintSize(), 0);
    user.moveTo(onPanel(idle.pill.center()));
    ASSERT_TRUE(target.waitFor([&] { return panel()->hoverFraction() == 1; }));
    saveScreenGrab(around(panelFrame()), "panel-hover");

    // A click on the pill starts a recording; the panel grows for the capsule.
    rig.workspace.frontmost = QStringLiteral("firefox");
    user.click(onPanel(FloatingBarFigures::idleLayout(panelFrame().size(), panel()->hintSize(), 1).pill.center()));
    ASSERT_TRUE(target.waitFor([&] { return rig.manager.state() == State::recording; }));
    ASSERT_TRUE(waitForPanelSize(RecordingOverlayController::activeSize));
    EXPECT_EQ(panelFrame(), PanelPlacement::frame(RecordingOverlayController::activeSize, available()));
    emit rig.levels.dotLevelsChanged({0.05, 0.2, 0.45, 0.8, 1.0, 0.7, 0.5, 0.3, 0.15, 0.05});
    pause(600);
    saveScreenGrab(around(panelFrame()), "panel-recording");

    // Stop: transcribing (the service answers late) and back to idle.
    StandInService::Answer late;
    late.body = R"({"text":"hei","detectedLanguage":"no"})";
    late.delay = std::chrono::milliseconds(1500);
    rig.service.script("POST", "/api/transcribe", late);
    input.feed(std::vector<float>(48000, 0.01f));
    clock.advance(0.6);
    user.click(onPanel(FloatingBarFigures::activeLayout(panelFrame().size()).stop.center()));
    ASSERT_TRUE(target.waitFor([&] { return rig.manager.state() == State::transcribing; }));
    user.moveTo(QPoint(50, 50));
    pause(700);
    saveScreenGrab(around(panelFrame()), "panel-transcribing");
    ASSERT_TRUE(rig.waitForIdleAfterTranscribing());
    ASSERT_TRUE(waitForPanelSize(RecordingOverlayController::idleSize));

    // The keyboard still types into the target.
    user.type("abc");
    EXPECT_TRUE(target.waitFor([&] { return target.text() == "abc"; }));
    EXPECT_FALSE(target.lostFocus());
    EXPECT_TRUE(target.clicks().isEmpty()); // the clicks on the panel went to the panel only
}

TEST_F(PanelX11Test, outsideTheMaskAClickReachesTheWindowBelowAndCounts)
{
    const QRect expected = PanelPlacement::frame({240, 50}, available());
    ASSERT_TRUE(target.start(x11TestDisplay(), expected.adjusted(-100, -80, 100, 0)));
    ASSERT_TRUE(showPanel());
    QSignalSpy elsewhere(&mouse, &MouseMonitor::clicked);
    const QPoint corner = panelFrame().topLeft() + QPoint(4, 4); // inside the panel's rectangle, outside its shape
    user.click(corner);
    ASSERT_TRUE(target.waitFor([&] { return !target.clicks().isEmpty(); }));
    EXPECT_EQ(target.clicks().first(), corner);
    EXPECT_TRUE(target.waitFor([&] { return elsewhere.count() == 1; }));

    // On the pill the click is the panel's: the target sees none, and it is not a click elsewhere.
    const FloatingBarFigures::IdleLayout idle
        = FloatingBarFigures::idleLayout(panelFrame().size(), panel()->hintSize(), 0);
    user.click(onPanel(idle.pill.center()));
    ASSERT_TRUE(target.waitFor([&] { return rig.manager.state() == State::recording; }));
    pause(100);
    EXPECT_EQ(target.clicks().size(), 1);
    EXPECT_EQ(elsewhere.count(), 1);
    rig.manager.cancelRecording();
}

// Splits the test display into two monitors side by side with RandR 1.5 (xrandr --setmonitor) for
// the time of a test; the servers that ignore client-defined monitors leave Qt with one screen.
class TwoMonitors
{
public:
    TwoMonitors()
    {
        const QRect whole = QGuiApplication::primaryScreen()->geometry();
        m_half = whole.width() / 2;
        m_applied = xrandr({"--setmonitor", "vumo-left", geometry(0), "none"})
            && xrandr({"--setmonitor", "vumo-right", geometry(m_half), "none"})
            && QTest::qWaitFor([] { return QGuiApplication::screens().size() == 2; }, 2000);
    }
    ~TwoMonitors()
    {
        xrandr({"--delmonitor", "vumo-left"});
        xrandr({"--delmonitor", "vumo-right"});
        if (m_applied && !QTest::qWaitFor([] { return QGuiApplication::screens().size() == 1; }, 2000))
            ADD_FAILURE() << "the test display still has two monitors";
    }
    bool applied() const { return m_applied; }

private:
    QString geometry(int x) const
    {
        const QRect whole = QGuiApplication::primaryScreen()->geometry();
        return QStringLiteral("%1/300x%2/200+%3+0").arg(m_half).arg(whole.height()).arg(x);
    }
    static bool xrandr(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), x11TestDisplay());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("xrandr"), arguments);
        return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    int m_half = 0;
    bool m_applied = false;
};

TEST_F(PanelX11Test, aClickInAWindowOnTheOtherMonitorMovesThePanelThereWithItsSize)
{
    TwoMonitors monitors;
    if (!monitors.applied())
        GTEST_SKIP() << "the X server keeps one monitor (client-defined RandR monitors not applied)";
    QScreen* right = QGuiApplication::screens().at(1);
    ASSERT_TRUE(target.start(x11TestDisplay(), right->availableGeometry().adjusted(100, 100, -100, -300)));
    user.moveTo(QGuiApplication::screens().at(0)->geometry().center());
    ASSERT_TRUE(showPanel());
    const QSize size = panelFrame().size();
    user.click(right->geometry().center());
    ASSERT_TRUE(
        target.waitFor([&] { return panelFrame() == PanelPlacement::frame(size, right->availableGeometry()); }));
    EXPECT_EQ(controller.currentScreen(), right);
}

TEST(X11Compositor, activeWhileTheCompositingSelectionHasAnOwner)
{
    VUMO_REQUIRE_X11_TEST_DISPLAY();
    X11Compositor compositor(x11TestDisplay());
    ASSERT_FALSE(compositor.isActive());
    Display* display = XOpenDisplay(x11TestDisplay().toLocal8Bit().constData());
    const Window owner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    XSetSelectionOwner(display, XInternAtom(display, selection.constData(), False), owner, CurrentTime);
    XSync(display, False);
    EXPECT_TRUE(compositor.isActive());
    XDestroyWindow(display, owner);
    XSync(display, False);
    EXPECT_FALSE(compositor.isActive());
    XCloseDisplay(display);
}
