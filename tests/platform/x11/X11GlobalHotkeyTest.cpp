#include "platform/x11/X11GlobalHotkey.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// Xlib last: its macros (None, Status, Bool) break Qt and GoogleTest headers.
#include "tests/platform/x11/X11KeyTestSupport.h"
#include <X11/keysym.h>

namespace {

// A focused window of another client, which records the key presses it gets.
class FocusedWindow
{
public:
    explicit FocusedWindow(const QString& display)
        : m_display(XOpenDisplay(display.toLocal8Bit().constData()))
    {
        const int screen = DefaultScreen(m_display);
        m_window = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), 10, 10, 100, 100, 0, 0, 0);
        XSelectInput(m_display, m_window, KeyPressMask | StructureNotifyMask);
        XMapRaised(m_display, m_window);
        XEvent event;
        do
            XNextEvent(m_display, &event);
        while (event.type != MapNotify);
        XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }
    ~FocusedWindow()
    {
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    // Key presses that arrived so far, as keysyms.
    QList<KeySym> presses()
    {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == KeyPress)
                m_presses.append(XLookupKeysym(&event.xkey, 0));
        }
        return m_presses;
    }

private:
    Display* m_display;
    Window m_window;
    QList<KeySym> m_presses;
};

void xdotool(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), x11TestDisplay());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

} // namespace

TEST(X11GlobalHotkey, triggersOncePerPressWithAnyLockAndKeepsTheKeyFromTheFocusedWindow)
{
    VUMO_REQUIRE_X11_TEST_DISPLAY();
    X11GlobalHotkey hotkey(x11TestDisplay());
    ASSERT_EQ(hotkey.grab(), 0);
    QSignalSpy triggered(&hotkey, &GlobalHotkey::triggered);
    FocusedWindow window(x11TestDisplay());
    int expected = 0;
    for (const char* lock : {"", "Caps_Lock", "Num_Lock"}) {
        SCOPED_TRACE(lock);
        if (*lock)
            xdotool({"key", lock});
        xdotool({"key", "ctrl+shift+a"});
        ++expected;
        EXPECT_TRUE(QTest::qWaitFor([&] { return triggered.count() == expected; }, 3000));
        if (*lock)
            xdotool({"key", lock});
    }
    // Held down with autorepeat: still one press.
    xdotool({"keydown", "ctrl+shift+a"});
    X11Typist typist(x11TestDisplay());
    for (int i = 0; i < 3; ++i)
        typist.keysym(XK_a, true);
    xdotool({"keyup", "ctrl+shift+a"});
    // A marker that does reach the window tells us everything before it has arrived.
    xdotool({"key", "b"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.presses().contains(XK_b); }, 3000));
    QTest::qWait(0);
    EXPECT_EQ(triggered.count(), expected + 1);
    EXPECT_FALSE(window.presses().contains(XK_a));
}

TEST(X11GlobalHotkey, anotherClientIsRefusedUntilReleased)
{
    VUMO_REQUIRE_X11_TEST_DISPLAY();
    X11GlobalHotkey first(x11TestDisplay());
    X11GlobalHotkey second(x11TestDisplay());
    ASSERT_EQ(first.grab(), 0);
    EXPECT_EQ(second.grab(), BadAccess);
    first.release();
    EXPECT_EQ(second.grab(), 0);
    EXPECT_EQ(first.grab(), BadAccess) << "nothing was left half grabbed";
}

TEST(X11GlobalHotkey, noServerIsAFailure)
{
    X11GlobalHotkey hotkey(QStringLiteral(":4093"));
    EXPECT_NE(hotkey.grab(), 0);
}
