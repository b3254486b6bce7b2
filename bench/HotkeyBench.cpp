// Latency from a key event reaching a backend to onStartRecording / onStopRecording: the evdev path
// through a named pipe, and the X11 hotkey on the test display ($VUMO_TEST_DISPLAY, else $DISPLAY).
// The 0.3 s push-to-talk hold is not part of it: the evdev figures use the double tap and its stop.
#include "bench/BenchDisplay.h"
#include "engine/HotkeyListener.h"
#include "platform/evdev/EvdevKeyEventTap.h"
#include "platform/x11/X11GlobalHotkey.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeGlobalHotkey.h"
#include "tests/support/FakeKeyEventTap.h"
#include "tests/support/FakePermissions.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int samples = 400;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs the loop until `done`, at most two seconds; false on time-out.
template <class P> bool spinUntil(P done)
{
    const auto end = Clock::now() + std::chrono::seconds(2);
    while (!done()) {
        if (Clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

void print(const char* name, std::vector<double> values)
{
    if (values.empty()) {
        std::printf("%-44s no samples\n", name);
        return;
    }
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) { return values[std::min(values.size() - 1, size_t(q * double(values.size())))]; };
    std::printf("%-44s median %.3f ms  p90 %.3f ms  max %.3f ms  (%zu samples)\n", name, at(0.5), at(0.9),
                values.back(), values.size());
}

void benchEvdev()
{
    QTemporaryDir dir;
    const QByteArray node = QFile::encodeName(dir.filePath("event0"));
    ::mkfifo(node.constData(), 0600);
    const int writer = ::open(node.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    EvdevKeyEventTap tap({dir.path(), KEY_FN, [](int, int) { return true; }, {}});
    FakePermissions permissions;
    FakeGlobalHotkey hotkey;
    FakeClock clock; // time stands still unless moved: the gaps of the double tap are set, not waited for
    HotkeyListener listener({permissions, tap, hotkey, clock});
    int starts = 0;
    int stops = 0;
    listener.onStartRecording = [&] { ++starts; };
    listener.onStopRecording = [&] { ++stops; };
    listener.startFnKeyListening();
    if (!listener.isUsingFnHotkey()) {
        std::printf("evdev: tap did not start\n");
        return;
    }
    const auto send = [&](int value) {
        input_event events[2] = {};
        events[0].type = EV_KEY;
        events[0].code = KEY_FN;
        events[0].value = value;
        events[1].type = EV_SYN;
        return ::write(writer, events, sizeof(events)) == ssize_t(sizeof(events));
    };
    const auto untimed = [&](int value, double then) {
        send(value);
        spinUntil([&] { return listener.fnIsDown() == (value == 1); });
        clock.advance(then);
    };
    std::vector<double> startTimes;
    std::vector<double> stopTimes;
    for (int i = 0; i < samples; ++i) {
        untimed(1, 0.1);
        untimed(0, 0.2);
        untimed(1, 0.1);
        auto begin = Clock::now();
        send(0); // second tap released: hands-free starts
        if (!spinUntil([&] { return starts == i + 1; }))
            break;
        startTimes.push_back(ms(Clock::now() - begin));
        clock.advance(1);
        untimed(1, 0.1);
        begin = Clock::now();
        send(0); // the next release stops it
        if (!spinUntil([&] { return stops == i + 1; }))
            break;
        stopTimes.push_back(ms(Clock::now() - begin));
        clock.advance(1);
    }
    listener.stop();
    ::close(writer);
    print("evdev pipe -> onStartRecording (double tap)", startTimes);
    print("evdev pipe -> onStopRecording (release)", stopTimes);
}

void benchX11Hotkey(const QString& display)
{
    X11GlobalHotkey hotkey(display);
    FakePermissions permissions;
    FakeKeyEventTap tap;
    FakeClock clock;
    HotkeyListener listener({permissions, tap, hotkey, clock});
    int calls = 0;
    listener.onStartRecording = [&] { ++calls; };
    listener.onStopRecording = [&] { ++calls; };
    listener.registerFallbackHotkey();
    Display* typist = XOpenDisplay(display.toLocal8Bit().constData());
    if (!listener.hasFallbackHotkey() || !typist) {
        std::printf("X11 hotkey: no display or the key is taken\n");
        return;
    }
    const KeyCode control = XKeysymToKeycode(typist, XK_Control_L);
    const KeyCode shift = XKeysymToKeycode(typist, XK_Shift_L);
    const KeyCode a = XKeysymToKeycode(typist, XK_a);
    const auto key = [&](KeyCode code, bool down) {
        XTestFakeKeyEvent(typist, code, down ? True : False, 0);
        XFlush(typist);
    };
    key(control, true);
    key(shift, true);
    XSync(typist, False);
    std::vector<double> times;
    for (int i = 0; i < samples; ++i) {
        const auto begin = Clock::now();
        key(a, true); // toggles: starts on even samples, stops on odd ones
        if (!spinUntil([&] { return calls == i + 1; }))
            break;
        times.push_back(ms(Clock::now() - begin));
        key(a, false);
        XSync(typist, False);
    }
    key(shift, false);
    key(control, false);
    XSync(typist, False);
    XCloseDisplay(typist);
    listener.stop();
    print("X11 Ctrl+Shift+A -> onStart/onStopRecording", times);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchEvdev();
    const QString display = benchDisplay();
    if (display.isEmpty())
        std::printf("X11 hotkey: no display (set VUMO_TEST_DISPLAY)\n");
    else
        benchX11Hotkey(display);
    return 0;
}
