// Qt and gtest before Xlib, whose macros (Status, None, Bool) break their headers.
#include "shell/FloatingBarFigures.h"
#include "shell/PanelPlacement.h"
#include "tests/platform/x11/X11TestDisplay.h"
#include "tests/support/Screenshot.h"

#include <QImage>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>

#include "tests/shell/PanelX11Fixture.h"

#include <X11/Xutil.h>

namespace {
using State = RecordingManager::State;
} // namespace

TEST_F(PanelX11Test, aDictationFromThePanelLeavesTheFocusAndTheTypingWithTheTarget)
{
    ASSERT_TRUE(target.start(display, QRect(0, available().bottom() - 300, 1280, 300)));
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
    ASSERT_TRUE(target.start(display, expected.adjusted(-100, -80, 100, 0)));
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

namespace {

// The pixels of an area of the screen that show black (no channel above 15) as the display shows them,
// grabbed on a connection of its own every few milliseconds; the most of any one grab is kept.
class BlackWatch
{
public:
    BlackWatch(const QString& display, const QRect& area)
        : m_display(XOpenDisplay(display.toLocal8Bit().constData()))
        , m_area(area)
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_most = std::max(m_most, blackNow()); });
    }
    ~BlackWatch() { XCloseDisplay(m_display); }
    int blackNow() const
    {
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), m_area.x(), m_area.y(),
                                  unsigned(m_area.width()), unsigned(m_area.height()), AllPlanes, ZPixmap);
        if (!image)
            return -1;
        int black = 0;
        for (int y = 0; y < m_area.height(); ++y)
            for (int x = 0; x < m_area.width(); ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                black += ((pixel >> 16) & 0xff) < 16 && ((pixel >> 8) & 0xff) < 16 && (pixel & 0xff) < 16;
            }
        XDestroyImage(image);
        return black;
    }
    void start()
    {
        m_most = 0;
        m_timer.start();
    }
    int most()
    {
        m_timer.stop();
        return m_most;
    }

private:
    Display* m_display;
    QRect m_area;
    QTimer m_timer;
    int m_most = 0;
};

} // namespace

// Without a compositor the window's shape and its painting change together: as the panel grows for a
// recording and shrinks back, no grab shows a black pixel (an unpainted rectangle, a side fading through
// black, the rim of the mask).
TEST_F(PanelX11Test, withoutACompositorTheSwitchNeverShowsBlack)
{
    const QRect largest = PanelPlacement::frame(RecordingOverlayController::activeSize, available());
    ASSERT_TRUE(target.start(display, largest.adjusted(-100, -80, 100, 0)));
    ASSERT_TRUE(showPanel());
    pause(300);
    BlackWatch watch(display, largest);
    EXPECT_EQ(watch.blackNow(), 0);
    watch.start();
    rig.manager.startRecording();
    ASSERT_TRUE(waitForPanelSize(RecordingOverlayController::activeSize));
    pause(600);
    EXPECT_EQ(watch.most(), 0) << "growing";
    saveScreenGrab(around(panelFrame()), "panel-grown-without-compositor");
    watch.start();
    rig.manager.cancelRecording();
    ASSERT_TRUE(waitForPanelSize(RecordingOverlayController::idleSize));
    pause(600);
    EXPECT_EQ(watch.most(), 0) << "shrinking";
}

// The dots' heights as the screen shows them: the light of each dot's middle column, summed over its
// rows, over what a full-height dot of its opacity adds to the capsule.
QList<double> shownDotHeights(const QRect& panel, const QList<double>& levels)
{
    const FloatingBarFigures::ActiveLayout layout = FloatingBarFigures::activeLayout(panel.size());
    const QRect strip = layout.meter.adjusted(0, -8, 0, 8).toAlignedRect().translated(panel.topLeft());
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(0, strip.x(), strip.y(), strip.width(),
                                                                      strip.height()).toImage();
    const int capsule = qRed(shown.pixel(0, 0)); // between the dots: the capsule's own colour
    QList<double> heights;
    for (int i = 0; i < levels.size(); ++i) {
        const int x = int(layout.dotCentreX(i)) + panel.left() - strip.left();
        const double full = (255 - capsule) * FloatingBarFigures::dotOpacity(levels[i], false, 0);
        double height = 0;
        for (int y = 0; y < shown.height(); ++y)
            height += (qRed(shown.pixel(x, y)) - capsule) / full;
        heights.append(height);
    }
    return heights;
}

// Only what changed is painted, and frames that change nothing are left out: whatever the levels did
// before, the screen shows the dots of the levels now, no taller and no shorter.
TEST_F(PanelX11Test, theMeterOnTheScreenShowsTheLevelsAfterEveryChange)
{
    ASSERT_TRUE(showPanel());
    rig.manager.startRecording();
    ASSERT_TRUE(waitForPanelSize(RecordingOverlayController::activeSize));
    pause(700); // the provider's own first rows are out
    const QList<double> loud = {0.2, 0.5, 0.8, 1.0, 1.0, 0.9, 0.7, 0.4, 0.2, 0.1};
    const QList<double> quiet = {0.05, 0.1, 0.1, 0.2, 0.15, 0.1, 0.05, 0, 0, 0};
    for (const QList<double>& levels : {loud, quiet, loud, QList<double>(10, 0.0)}) {
        emit rig.levels.dotLevelsChanged(levels);
        ASSERT_TRUE(target.waitFor([] { return !AnimationClock::shared().isRunning(); }));
        pause(50);
        const QList<double> heights = shownDotHeights(panelFrame(), levels);
        for (int i = 0; i < levels.size(); ++i)
            EXPECT_NEAR(heights[i], FloatingBarFigures::dotHeight(levels[i], false, 0), 0.5) << i << " " << levels[i];
    }
    rig.manager.cancelRecording();
}
