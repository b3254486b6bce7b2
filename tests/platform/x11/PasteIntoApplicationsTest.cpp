// Pasting into applications on the keyboard layouts where it used to go wrong: a GTK entry (zenity,
// Ctrl+V), a Qt field, Chromium (Ctrl+V, read from the key's position), xterm (Shift+Insert, the primary
// selection) and Alacritty (Ctrl+Shift+V), each on US, Dvorak, Russian (no V key at all) and Russian
// with Latin as the second group; and the key events themselves as xev sees them.
#include "tests/platform/x11/X11PasteRig.h"
#include "tests/support/PasteTargetProcess.h"
#include "tests/support/PasteboardPrinter.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <functional>

#include <unistd.h>

namespace {

using Item = Pasteboard::Item;

struct Layout
{
    const char* name;
    QStringList setxkbmap;
    // Where Ctrl+V comes from: the key and group that give V (on Russian alone a group that the stroke
    // gives the key at V's place on a US keyboard).
    int vKeyCode;
    int groupWithV;
};

const Layout layouts[] = {
    {"us", {"-layout", "us", "-variant", ""}, 55, 0},
    {"dvorak", {"-layout", "us", "-variant", "dvorak"}, 60, 0},
    {"ru", {"-layout", "ru", "-variant", ""}, 55, 1},
    {"ru_us", {"-layout", "ru,us", "-variant", ""}, 55, 1},
};

// How the test learns what the application received.
enum class Shows { entryOnReturn, qtField, pageTitle, terminalInput, keyEvents };

struct Application
{
    const char* name;
    QString program;
    QString windowName; // as the workspace names the frontmost application
    Shows shows;
};

// The terminals run `cat` on a raw line, so every byte they send to their program lands in a file.
// Chromium's page puts its field's value into its title.
const Application applications[] = {
    {"zenity", "zenity", "Zenity", Shows::entryOnReturn},
    {"qt", VUMO_PASTE_TARGET, "", Shows::qtField}, // says when it has the focus
    {"chromium", "chromium", "Chromium", Shows::pageTitle},
    {"xterm", "xterm", "XTerm", Shows::terminalInput},
    {"alacritty", "alacritty", "Alacritty", Shows::terminalInput},
};
const Application xev{"xev", "xev", "", Shows::keyEvents}; // nameless: it says when it has the focus

struct Case
{
    const Layout* layout;
    const Application* application;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.layout->name << " " << c.application->name;
}

std::vector<Case> everyCase()
{
    std::vector<Case> cases;
    for (const Layout& layout : layouts) {
        for (const Application& application : applications)
            cases.push_back({&layout, &application});
    }
    return cases;
}

std::vector<Case> xevOnEveryLayout()
{
    std::vector<Case> cases;
    for (const Layout& layout : layouts)
        cases.push_back({&layout, &xev});
    return cases;
}

std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.layout->name) + "_" + info.param.application->name;
}

// A client of the test display that sets its keyboard layout, and puts the previous one back.
class TestKeyboard
{
public:
    TestKeyboard()
        : m_display(XOpenDisplay(x11TestDisplay().toLocal8Bit().constData()))
    {
        EXPECT_NE(m_display, nullptr);
        const QString query = setxkbmap({"-query"});
        for (const QString& line : query.split('\n')) {
            const QStringList words = line.simplified().split(' ');
            if (words.size() == 2 && (words[0] == "layout:" || words[0] == "variant:"))
                m_saved << "-" + words[0].chopped(1) << words[1];
        }
        if (!m_saved.contains("-variant"))
            m_saved << "-variant" << QString();
    }
    ~TestKeyboard()
    {
        setLayout(m_saved);
        if (m_display)
            XCloseDisplay(m_display);
    }
    TestKeyboard(const TestKeyboard&) = delete;
    TestKeyboard& operator=(const TestKeyboard&) = delete;

    // The layout, with its first group active.
    void setLayout(const QStringList& arguments)
    {
        setxkbmap(arguments);
        XkbLockGroup(m_display, XkbUseCoreKbd, 0);
        XSync(m_display, False);
    }
    int lockedGroup() const
    {
        XkbStateRec state{};
        XkbGetState(m_display, XkbUseCoreKbd, &state);
        return state.locked_group;
    }
    // Whether any key code gives `keysym`, asked afresh.
    bool hasKeyFor(KeySym keysym) const
    {
        int min = 0, max = 0, perCode = 0;
        XDisplayKeycodes(m_display, &min, &max);
        KeySym* map = XGetKeyboardMapping(m_display, KeyCode(min), max - min + 1, &perCode);
        if (!map)
            return false;
        KeySym* end = map + (max - min + 1) * perCode;
        const bool found = std::find(map, end, keysym) != end;
        XFree(map);
        return found;
    }
    // _NET_WM_NAME of the window that has the focus.
    QString activeWindowTitle() const
    {
        const QByteArray active = property(DefaultRootWindow(m_display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        if (active.size() != sizeof(Window))
            return {};
        const Window window = *reinterpret_cast<const Window*>(active.constData());
        return QString::fromUtf8(property(window, "_NET_WM_NAME", XInternAtom(m_display, "UTF8_STRING", False)));
    }
    void press(KeySym keysym)
    {
        const KeyCode code = XKeysymToKeycode(m_display, keysym);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XSync(m_display, False);
    }

private:
    QByteArray property(Window window, const char* name, Atom type) const
    {
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const int status = XGetWindowProperty(m_display, window, XInternAtom(m_display, name, False), 0, 65536, False,
                                              type, &actualType, &format, &count, &after, &data);
        QByteArray bytes;
        if (status == Success && data)
            bytes = QByteArray(reinterpret_cast<const char*>(data),
                               int(format == 32 ? count * sizeof(long) : count * format / 8));
        XFree(data);
        return bytes;
    }
    static QString setxkbmap(const QStringList& arguments)
    {
        QProcess process;
        process.start("setxkbmap", QStringList{"-display", x11TestDisplay()} + arguments);
        EXPECT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 0) << arguments.join(' ').toStdString();
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

    Display* m_display;
    QStringList m_saved;
};

class PasteIntoApplications : public testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        VUMO_REQUIRE_X11_TEST_DISPLAY();
        keyboard = std::make_unique<TestKeyboard>();
        keyboard->setLayout(GetParam().layout->setxkbmap);
        rig = std::make_unique<X11PasteRig>();
        // Another application owns both selections before the dictation.
        ASSERT_TRUE(target.start(QStringLiteral(VUMO_PASTE_TARGET), x11TestDisplay()));
        ASSERT_TRUE(target.copyRich());
        ASSERT_TRUE(target.selectText(selectedBefore));
        startApplication();
    }
    void TearDown() override
    {
        application.terminate(); // Chromium ends its other processes with it
        if (!application.waitForFinished(5000))
            application.kill();
        application.waitForFinished(5000);
    }

    void startApplication()
    {
        const Application& app = *GetParam().application;
        if (app.shows == Shows::qtField) {
            ASSERT_TRUE(qtField.start(app.program, x11TestDisplay()));
            return;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", x11TestDisplay());
        environment.insert("LC_ALL", "C.UTF-8");
        environment.insert("NO_AT_BRIDGE", "1"); // GTK would wait for an accessibility bus
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        environment.insert("XDG_CACHE_HOME", dir.filePath("cache"));
        environment.remove("WAYLAND_DISPLAY");
        application.setProcessEnvironment(environment);
        application.setProcessChannelMode(QProcess::SeparateChannels);
        application.setStandardErrorFile(QProcess::nullDevice());
        if (app.shows == Shows::entryOnReturn) {
            application.start(app.program, {"--entry", "--title=Vumo paste test", "--text=Dictation"});
        } else if (app.shows == Shows::pageTitle) {
            application.start(app.program, chromiumArguments());
        } else if (app.shows == Shows::terminalInput) {
            // `cat` starts only once the line is raw: nothing waits for a line break.
            application.start(app.program, {"-e", "sh", "-c", "stty raw -echo -iexten && exec cat >\"$0\"", received});
        } else {
            application.start(app.program, {"-event", "keyboard", "-event", "focus"});
        }
        ASSERT_TRUE(application.waitForStarted(5000));
        if (app.shows == Shows::keyEvents) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return readEvents().contains("FocusIn event"); }, 20000));
            return;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig->workspace.frontmostApplicationName() == app.windowName; }, 30000))
            << "the active window is " << rig->workspace.frontmostApplicationName().value_or("(none)").toStdString();
        if (app.shows == Shows::pageTitle) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return shownSoFar().has_value(); }, 30000))
                << "the page did not load: " << keyboard->activeWindowTitle().toStdString();
            // A fresh Chromium drops the key strokes of its first moments with the focus (seen on a busy
            // machine): spaces are typed until one arrives, then taken back.
            ASSERT_TRUE(pressUntil(XK_space, [&] { return !shownSoFar().value_or("").isEmpty(); }))
                << "no key arrives: " << keyboard->activeWindowTitle().toStdString();
            ASSERT_TRUE(pressUntil(XK_BackSpace, [&] { return shownSoFar() == ""; }))
                << "the spaces stay: " << keyboard->activeWindowTitle().toStdString();
        } else if (app.shows == Shows::terminalInput) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(received); }, 20000));
        }
    }

    // Presses the key every half second until `done`.
    bool pressUntil(KeySym key, const std::function<bool()>& done)
    {
        return QTest::qWaitFor(
            [&] {
                keyboard->press(key);
                return QTest::qWaitFor(done, 500);
            },
            20000);
    }

    // A window of its own on a page whose title tells the value of its focused field.
    QStringList chromiumArguments() const
    {
        const QString page = dir.filePath("field.html");
        QFile file(page);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"(<!DOCTYPE html><meta charset="utf-8"><title>Vumo paste test</title>
<input id="field" autofocus>
<script>
const field = document.getElementById("field");
const show = () => {
  document.title = (document.hasFocus() ? "field:" : "unfocused:") + encodeURIComponent(field.value);
};
field.addEventListener("input", show);
window.addEventListener("focus", show);
window.addEventListener("load", () => { field.focus(); show(); });
</script>
)");
        QStringList arguments{"--user-data-dir=" + dir.filePath("chromium"),
                              "--no-first-run",
                              "--no-default-browser-check",
                              "--disable-background-networking",
                              "--disable-component-update",
                              "--disable-sync",
                              "--disable-gpu",
                              "--password-store=basic", // leaves the Secret Service of the other tests alone
                              "--ozone-platform=x11",
                              QUrl::fromLocalFile(page).toString()};
        if (geteuid() == 0)
            arguments.prepend("--no-sandbox"); // Chromium does not start as root with it
        return arguments;
    }

    // What xev printed so far.
    QString readEvents()
    {
        events += QString::fromLocal8Bit(application.readAllStandardOutput());
        return events;
    }

    // The text that the application holds now; nothing from zenity, which tells it when it ends, and
    // from Chromium before its page is there.
    std::optional<QString> shownSoFar()
    {
        switch (GetParam().application->shows) {
        case Shows::qtField:
            return qtField.text();
        case Shows::pageTitle: {
            static const QRegularExpression title(R"(^field:(\S*) - Chromium$)");
            const QRegularExpressionMatch match = title.match(keyboard->activeWindowTitle());
            if (!match.hasMatch())
                return std::nullopt;
            return QUrl::fromPercentEncoding(match.captured(1).toLatin1());
        }
        case Shows::terminalInput: {
            QFile file(received);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        }
        default:
            return std::nullopt;
        }
    }

    // What the application holds after all the pastes.
    QString finalText()
    {
        if (GetParam().application->shows != Shows::entryOnReturn)
            return shownSoFar().value_or("(nothing)");
        keyboard->press(XK_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return application.state() == QProcess::NotRunning; }, 10000));
        return QString::fromUtf8(application.readAllStandardOutput()).chopped(1); // its line break
    }

    const QString selectedBefore = QStringLiteral("markert før");
    TempDir dir;
    const QString received = dir.filePath("received");
    std::unique_ptr<TestKeyboard> keyboard;
    std::unique_ptr<X11PasteRig> rig;
    PasteTargetProcess target;
    PasteTargetProcess qtField;
    QProcess application;
    QString events;
};

} // namespace

TEST_P(PasteIntoApplications, theTextArrivesWholeAndTheSelectionsComeBack)
{
    const QStringList dictations{QStringLiteral("Blåbærsyltetøy på skiva, ÆØÅ æøå."),
                                 QStringLiteral(" Bra 👍🏽 sa familien 👨‍👩‍👧 🇳🇴")};
    QString expected;
    for (const QString& text : dictations) {
        SCOPED_TRACE(text.toStdString());
        rig->inserter.insertText(text);
        expected += text;
        if (GetParam().application->shows != Shows::entryOnReturn) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return shownSoFar() == expected; }, 5000))
                << "the application holds: " << shownSoFar().value_or("(nothing)").toStdString();
        }
        X11PasteRig::waitPastRestore();
        EXPECT_EQ(target.dump(), PasteTargetProcess::richItems());
        EXPECT_EQ(target.dumpSelection(), (QList<Item>{{"text/plain", selectedBefore.toUtf8()}}));
        EXPECT_EQ(keyboard->lockedGroup(), 0) << "the user's group is active again";
    }
    EXPECT_EQ(finalText(), expected);
    if (QString::fromLatin1(GetParam().layout->name) == "ru") {
        EXPECT_FALSE(keyboard->hasKeyFor(XK_v)) << "the group given to the V key for the stroke is gone again";
    }
}

INSTANTIATE_TEST_SUITE_P(OnEveryLayout, PasteIntoApplications, testing::ValuesIn(everyCase()), caseName);

// The key events of each shortcut as an application receives them: the non-modifier key means V (or
// Insert) in the group that the event carries, whatever the user's layout; V is the key of the layout's
// own V, or else the key at V's place on a US keyboard; and the user's group is active again afterwards.
// (xterm and GTK would read a Ctrl+V sent in the Russian group as Ctrl+V all the same, but an
// application that reads the active group only would not.)
using KeyEvents = PasteIntoApplications;

TEST_P(KeyEvents, eachShortcutIsItsKeysInTheGroupOfTheEvent)
{
    struct Shortcut
    {
        KeystrokeSender::Shortcut shortcut;
        QStringList keys;
    };
    const Shortcut shortcuts[] = {
        {KeystrokeSender::Shortcut::controlV, {"Control_L", "v"}},
        {KeystrokeSender::Shortcut::controlShiftV, {"Control_L", "Shift_L", "V"}},
        {KeystrokeSender::Shortcut::shiftInsert, {"Shift_L", "Insert"}},
    };
    // "state 0x2004, keycode 55 (keysym 0x76, v)": the group is in bits 13 and 14 of the state.
    const QRegularExpression press(
        R"(KeyPress event.*\n.*\n\s*state 0x([0-9a-f]+), keycode (\d+) \(keysym 0x[0-9a-f]+, (\S+)\))");
    for (const Shortcut& s : shortcuts) {
        SCOPED_TRACE(s.keys.join('+').toStdString());
        events.clear();
        ASSERT_TRUE(rig->keystrokes.sendPaste(s.shortcut));
        QStringList keys;
        int group = -1;
        int code = 0;
        const bool arrived = QTest::qWaitFor(
            [&] {
                keys.clear();
                for (auto match = press.globalMatch(readEvents()); match.hasNext();) {
                    const QRegularExpressionMatch key = match.next();
                    keys << key.captured(3);
                    group = (key.captured(1).toInt(nullptr, 16) >> 13) & 3;
                    code = key.captured(2).toInt();
                }
                return keys.size() >= s.keys.size();
            },
            5000);
        EXPECT_TRUE(arrived) << events.toStdString();
        EXPECT_EQ(keys, s.keys);
        if (s.shortcut != KeystrokeSender::Shortcut::shiftInsert) {
            EXPECT_EQ(group, GetParam().layout->groupWithV);
            EXPECT_EQ(code, GetParam().layout->vKeyCode);
        }
        EXPECT_EQ(keyboard->lockedGroup(), 0) << "the user's group is active again";
    }
}

INSTANTIATE_TEST_SUITE_P(OnEveryLayout, KeyEvents, testing::ValuesIn(xevOnEveryLayout()), caseName);

// The group given to the V key is taken away after the stroke only while it is ours: a layout loaded
// in the meantime (here Russian with Latin, which has V in that same place) keeps what it has.
TEST(PasteKeyboardLayout, aLayoutLoadedWhileTheAddedGroupIsHeldKeepsItsOwnV)
{
    VUMO_REQUIRE_X11_TEST_DISPLAY();
    TestKeyboard keyboard;
    keyboard.setLayout({"-layout", "ru", "-variant", ""});
    XTestKeystrokeSender keystrokes(x11TestDisplay().toLocal8Bit());
    ASSERT_TRUE(keystrokes.sendPaste(KeystrokeSender::Shortcut::controlV));
    ASSERT_TRUE(keyboard.hasKeyFor(XK_v));
    keyboard.setLayout({"-layout", "ru,us", "-variant", ""});
    QTest::qWait(XTestKeystrokeSender::addedGroupHoldMs + 100);
    EXPECT_TRUE(keyboard.hasKeyFor(XK_v));
}
