// Qt and gtest before Xlib, whose macros (Status, None, Bool) break their headers.
#include "tests/platform/x11/X11TestDisplay.h"
#include "tests/support/QtPrinters.h"

#include <QTest>

#include <gtest/gtest.h>

#include "platform/x11/X11Workspace.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

// A window of another client on the test display, activated through the window manager.
class TestWindow
{
public:
    explicit TestWindow(Display* display)
        : m_display(display)
        , m_window(XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 100, 0, 0, 0))
    { }
    ~TestWindow()
    {
        XDestroyWindow(m_display, m_window);
        XSync(m_display, False);
    }
    void setClass(const char* instance, const char* className)
    {
        XClassHint hint{const_cast<char*>(instance), const_cast<char*>(className)};
        XSetClassHint(m_display, m_window, &hint);
    }
    void setTitle(const QByteArray& utf8)
    {
        XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_NAME", False),
                        XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()));
    }
    // Maps the window and asks the window manager to make it the active one.
    void activate()
    {
        XMapRaised(m_display, m_window);
        XSync(m_display, False);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = m_window;
        event.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // from a pager: the window manager obeys
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, DefaultRootWindow(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XSync(m_display, False);
    }

    Window id() const { return m_window; }

private:
    Display* m_display;
    Window m_window;
};

} // namespace

TEST(X11Workspace, namesTheActiveWindowsClassElseItsTitle)
{
    VUMO_REQUIRE_X11_TEST_DISPLAY();
    Display* display = XOpenDisplay(x11TestDisplay().toLocal8Bit().constData());
    ASSERT_NE(display, nullptr);
    X11Workspace workspace(x11TestDisplay().toLocal8Bit());
    {
        TestWindow editor(display);
        editor.setClass("gedit", "Gedit");
        editor.setTitle("notes.txt – Gedit");
        editor.activate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return workspace.frontmostApplicationName() == "Gedit"; }, 5000))
            << workspace.frontmostApplicationName().value_or("(none)").toStdString();

        TestWindow untitled(display);
        untitled.setTitle("Blåbærsyltetøy");
        untitled.activate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return workspace.frontmostApplicationName() == "Blåbærsyltetøy"; }, 5000))
            << workspace.frontmostApplicationName().value_or("(none)").toStdString();
    }
    XCloseDisplay(display);
}

// A dictation pastes only into the window that was in front when it stopped: the id tells them apart,
// also two windows of one application.
TEST(X11Workspace, tellsWhichWindowHasTheFocus)
{
    VUMO_REQUIRE_X11_TEST_DISPLAY();
    Display* display = XOpenDisplay(x11TestDisplay().toLocal8Bit().constData());
    ASSERT_NE(display, nullptr);
    X11Workspace workspace(x11TestDisplay().toLocal8Bit());
    {
        TestWindow first(display);
        TestWindow second(display);
        for (TestWindow* window : {&first, &second, &first}) {
            window->setClass("xterm", "XTerm");
            window->activate();
            EXPECT_TRUE(QTest::qWaitFor([&] { return workspace.frontmostWindow() == quint64(window->id()); }, 5000));
        }
    }
    XCloseDisplay(display);
}

TEST(X11Workspace, withoutADisplayNoApplicationIsKnown)
{
    X11Workspace workspace(":987654");
    EXPECT_EQ(workspace.frontmostApplicationName(), std::nullopt);
    EXPECT_EQ(workspace.frontmostWindow(), std::nullopt);
}
