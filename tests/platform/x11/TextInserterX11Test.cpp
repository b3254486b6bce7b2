#include "engine/TextInserter.h"

#include "platform/x11/QtPasteboard.h"
#include "platform/x11/XTestKeystrokeSender.h"
#include "tests/platform/x11/X11TestDisplay.h"
#include "tests/support/PasteTargetProcess.h"
#include "tests/support/PasteboardPrinter.h"
#include "tests/support/QtPrinters.h"

#include <QTest>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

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

class TextInserterX11Test : public testing::Test
{
protected:
    void SetUp() override
    {
        VUMO_REQUIRE_X11_TEST_DISPLAY();
        pasteboard = std::make_unique<QtPasteboard>();
        inserter = std::make_unique<TextInserter>(*pasteboard, keystrokes);
        ASSERT_TRUE(target.start(QStringLiteral(VUMO_PASTE_TARGET), x11TestDisplay()));
    }

    // Timers of the same length fire in the order they were started: this one right after the restore.
    void waitPastRestore()
    {
        bool due = false;
        QTimer::singleShot(TextInserter::restoreDelayMs, [&] { due = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return due; }, 5000));
    }

    std::unique_ptr<QtPasteboard> pasteboard;
    XTestKeystrokeSender keystrokes;
    std::unique_ptr<TextInserter> inserter;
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
            inserter->insertText(text);
            EXPECT_TRUE(target.waitForText(text)) << "the field holds: " << target.text().toStdString();
            waitPastRestore();
        }
        EXPECT_EQ(target.dump(), PasteTargetProcess::richItems());
        ASSERT_TRUE(target.clear());
    }
}

TEST_F(TextInserterX11Test, anEmptyClipboardIsEmptyAgainAfterThePaste)
{
    pasteboard->setItems({});
    inserter->insertText(QStringLiteral("tom"));
    EXPECT_TRUE(target.waitForText(QStringLiteral("tom")));
    waitPastRestore();
    EXPECT_EQ(target.dump(), QList<Item>{});
}

TEST_F(TextInserterX11Test, aCopyMadeWithinTheDelayIsKept)
{
    ASSERT_TRUE(target.copyRich());
    inserter->insertText(QStringLiteral("diktert"));
    ASSERT_TRUE(target.waitForText(QStringLiteral("diktert")));
    ASSERT_TRUE(target.copyText(QStringLiteral("min egen kopi")));

    waitPastRestore();
    const QList<Item> copy{{QStringLiteral("text/plain"), QStringLiteral("min egen kopi").toUtf8()}};
    EXPECT_EQ(pasteboard->items(), copy) << "a restore would have made us the owner again";
    EXPECT_EQ(target.dump(), copy);
}
