#include "tests/platform/x11/X11PasteRig.h"
#include "tests/support/PasteTargetProcess.h"
#include "tests/support/PasteboardPrinter.h"
#include "tests/support/QtPrinters.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace {

using Item = Pasteboard::Item;

// A key the user still holds down when the paste is sent, let go at the end of the test.
class HeldKey
{
public:
    explicit HeldKey(KeySym key)
        : m_display(XOpenDisplay(x11TestDisplay().toLocal8Bit().constData()))
    {
        if (!m_display || key == NoSymbol)
            return;
        m_code = XKeysymToKeycode(m_display, key);
        XTestFakeKeyEvent(m_display, m_code, True, CurrentTime);
        XSync(m_display, False);
    }
    ~HeldKey()
    {
        if (m_code != 0)
            XTestFakeKeyEvent(m_display, m_code, False, CurrentTime);
        if (m_display)
            XCloseDisplay(m_display);
    }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

private:
    Display* m_display;
    KeyCode m_code = 0;
};

// A key of another client's hotkey, pressed and so under that client's grab, which takes every key
// event until the key is let go: here `releasedAfter` later, from another thread.
class GrabbedKeyHeld
{
public:
    GrabbedKeyHeld(KeySym key, std::chrono::milliseconds releasedAfter)
        : m_display(XOpenDisplay(x11TestDisplay().toLocal8Bit().constData()))
    {
        if (!m_display)
            return;
        m_code = XKeysymToKeycode(m_display, key);
        XGrabKey(m_display, m_code, AnyModifier, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync);
        XTestFakeKeyEvent(m_display, m_code, True, CurrentTime);
        XSync(m_display, False);
        m_release = std::thread([code = m_code, releasedAfter] {
            std::this_thread::sleep_for(releasedAfter);
            Display* display = XOpenDisplay(x11TestDisplay().toLocal8Bit().constData());
            XTestFakeKeyEvent(display, code, False, CurrentTime);
            XCloseDisplay(display);
        });
    }
    ~GrabbedKeyHeld()
    {
        if (!m_display)
            return;
        m_release.join();
        XUngrabKey(m_display, m_code, AnyModifier, DefaultRootWindow(m_display));
        XCloseDisplay(m_display);
    }
    GrabbedKeyHeld(const GrabbedKeyHeld&) = delete;
    GrabbedKeyHeld& operator=(const GrabbedKeyHeld&) = delete;

private:
    Display* m_display;
    KeyCode m_code = 0;
    std::thread m_release;
};

class TextInserterX11Test : public testing::Test
{
protected:
    void SetUp() override
    {
        VUMO_REQUIRE_X11_TEST_DISPLAY();
        rig = std::make_unique<X11PasteRig>();
        ASSERT_TRUE(target.start(QStringLiteral(VUMO_PASTE_TARGET), x11TestDisplay()));
    }

    std::unique_ptr<X11PasteRig> rig;
    PasteTargetProcess target;
};

} // namespace

TEST_F(TextInserterX11Test, theTextArrivesAndTheOldContentComesBackEvenWithModifiersHeld)
{
    struct Case
    {
        const char* name;
        KeySym held;
    };
    const Case cases[] = {{"nothingHeld", NoSymbol}, {"shiftHeld", XK_Shift_L}, {"superHeld", XK_Super_L}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(target.copyRich());
        const QString text = QStringLiteral("Hei på deg, blåbær 😀 ") + QString::fromLatin1(c.name);
        {
            HeldKey held(c.held);
            rig->inserter.insertText(text);
            EXPECT_TRUE(target.waitForText(text)) << "the field holds: " << target.text().toStdString();
            X11PasteRig::waitPastRestore();
        }
        EXPECT_EQ(target.dump(), PasteTargetProcess::richItems());
        ASSERT_TRUE(target.clear());
    }
}

TEST_F(TextInserterX11Test, thePasteWaitsForAHeldKeyWhoseGrabWouldTakeIt)
{
    // As the hotkey that ends a dictation, still held when the text is back.
    const QString text = QStringLiteral("Hurtig tekst");
    GrabbedKeyHeld hotkey(XK_F9, std::chrono::milliseconds(300));
    rig->inserter.insertText(text);
    EXPECT_TRUE(target.waitForText(text)) << "the field holds: " << target.text().toStdString();
}

TEST_F(TextInserterX11Test, anEmptyClipboardIsEmptyAgainAfterThePaste)
{
    rig->clipboard.setItems({});
    rig->inserter.insertText(QStringLiteral("tom"));
    EXPECT_TRUE(target.waitForText(QStringLiteral("tom")));
    X11PasteRig::waitPastRestore();
    EXPECT_EQ(target.dump(), QList<Item>{});
}

TEST_F(TextInserterX11Test, aCopyMadeWithinTheDelayIsKept)
{
    ASSERT_TRUE(target.copyRich());
    rig->inserter.insertText(QStringLiteral("diktert"));
    ASSERT_TRUE(target.waitForText(QStringLiteral("diktert")));
    ASSERT_TRUE(target.copyText(QStringLiteral("min egen kopi")));

    X11PasteRig::waitPastRestore();
    const QList<Item> copy{{QStringLiteral("text/plain"), QStringLiteral("min egen kopi").toUtf8()}};
    EXPECT_EQ(rig->clipboard.items(), copy) << "a restore would have made us the owner again";
    EXPECT_EQ(target.dump(), copy);
}
