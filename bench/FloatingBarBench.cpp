// What the floating bar costs, offscreen.
// - Frame cost: main-thread CPU of the frames themselves (springs stepped, the changed strip painted
//   and flushed), driven frame by frame at the clock's own pace, as milliseconds per second of
//   animation: while recording (ten dots springing to new levels 20 times a second, 20 frames a
//   second) and transcribing (the shimmer and the spinner, 60). Goal: under 20 ms/s. Beside it the
//   frames per second that painted anything (a frame that looks as the last one is not painted).
// - Live: the process's CPU per second on the real frame clock, which adds the event loop's wake-ups;
//   beside it what a bare 16 ms timer costs on this machine, the floor of any 60 fps animation.
// - Idle and not hovered: the animation clock's frames in 10 s (goal: none) and the CPU meanwhile.
#include "bench/BenchDisplay.h"
#include "engine/AudioLevelProvider.h"
#include "shell/FloatingBarView.h"
#include "tests/engine/RecordingManagerTestRig.h"
#include "tests/support/FakeAudioInput.h"
#include "tests/support/FakeClock.h"
#include "ui/AnimationClock.h"
#include "ui/UiTheme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using State = RecordingManager::State;

double cpuSeconds(clockid_t which)
{
    timespec now{};
    clock_gettime(which, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QList<double> randomLevels()
{
    QList<double> dots;
    for (int i = 0; i < AudioLevelProvider::dotCount; ++i)
        dots.append(QRandomGenerator::global()->bounded(1.0));
    return dots;
}

struct Live
{
    double cpuMsPerSecond = 0;
    double framesPerSecond = 0;
    quint64 frames = 0;
};

// Runs the event loop for `seconds` and measures the whole process meanwhile.
Live runLive(double seconds, const AnimationClock& clock)
{
    const quint64 framesBefore = clock.frameCount();
    const double cpuBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    const double elapsed = wall.elapsed() / 1000.0;
    const quint64 frames = clock.frameCount() - framesBefore;
    return {(cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore) * 1000 / elapsed, double(frames) / elapsed, frames};
}

struct FrameCost
{
    double msPerSecond = 0; // median
    double paintedPerSecond = 0;
};

// Counts the paints a widget gets.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Median main-thread CPU of one second of frames at the clock's pace, over `seconds`.
FrameCost frameCost(RecordingRig& rig, State state, int seconds)
{
    AnimationClock frames(AnimationClock::Mode::manual);
    FloatingBarView bar(rig.manager, rig.levels, nullptr, frames);
    bar.setComposited(true);
    bar.resize(392, 60);
    bar.show();
    QCoreApplication::processEvents();
    for (int i = 0; i < 120; ++i) // the switch spring settles first
        frames.advance(1.0 / 60);
    QCoreApplication::processEvents();
    PaintCounter painted;
    bar.installEventFilter(&painted);
    std::vector<double> perSecond;
    for (int second = 0; second < seconds; ++second) {
        const double start = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        double levelsDue = 0;
        for (double time = 0; time < 1.0;) {
            if (state == State::recording && time >= levelsDue) {
                emit rig.levels.dotLevelsChanged(randomLevels());
                levelsDue += AudioLevelProvider::tickMs / 1000.0;
            }
            const double frame = frames.frameInterval() / 1000.0;
            frames.advance(frame);
            time += frame;
        }
        perSecond.push_back((cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start) * 1000);
    }
    std::sort(perSecond.begin(), perSecond.end());
    return {perSecond[perSecond.size() / 2], double(painted.paints) / seconds};
}

double bareTimerMsPerSecond(double seconds)
{
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(AnimationClock::frameMs);
    AnimationClock unused(AnimationClock::Mode::manual);
    return runLive(seconds, unused).cpuMsPerSecond;
}

} // namespace

int main(int argc, char** argv)
{
    benchOffscreen();
    QApplication app(argc, argv);
    UiTheme::apply(app);
    FakeAudioInput input;
    FakeClock clock;
    RecordingRig rig{input, clock};

    rig.manager.setState(State::recording);
    QCoreApplication::processEvents();
    const FrameCost recordingFrames = frameCost(rig, State::recording, 15);
    rig.manager.setState(State::transcribing);
    QCoreApplication::processEvents();
    const FrameCost transcribingFrames = frameCost(rig, State::transcribing, 15);

    // The same on the real frame clock, with the level meter's 20 ticks a second.
    AnimationClock& shared = AnimationClock::shared();
    rig.manager.setState(State::idle);
    QCoreApplication::processEvents();
    FloatingBarView bar(rig.manager, rig.levels);
    bar.setComposited(true);
    bar.resize(392, 60);
    bar.show();
    QTimer levels;
    levels.setInterval(AudioLevelProvider::tickMs);
    QObject::connect(&levels, &QTimer::timeout, [&] { emit rig.levels.dotLevelsChanged(randomLevels()); });
    rig.manager.setState(State::recording);
    levels.start();
    runLive(1.0, shared);
    const Live recording = runLive(5.0, shared);
    levels.stop();
    rig.manager.setState(State::transcribing);
    runLive(0.5, shared);
    const Live transcribing = runLive(5.0, shared);
    rig.manager.setState(State::idle);
    bar.resize(240, 50);
    runLive(1.5, shared); // the dots fall, the capsule springs out
    const Live idle = runLive(10.0, shared);
    const double bareTimer = bareTimerMsPerSecond(5.0);

    std::printf("\nfloating bar, offscreen                frame cost  painted/s   live process   live frames/s\n");
    std::printf("recording (dots springing)           %8.2f ms/s  %9.1f  %8.2f ms/s  %10.1f\n",
                recordingFrames.msPerSecond, recordingFrames.paintedPerSecond, recording.cpuMsPerSecond,
                recording.framesPerSecond);
    std::printf("transcribing (shimmer, spinner)      %8.2f ms/s  %9.1f  %8.2f ms/s  %10.1f\n",
                transcribingFrames.msPerSecond, transcribingFrames.paintedPerSecond, transcribing.cpuMsPerSecond,
                transcribing.framesPerSecond);
    std::printf("a bare 16 ms timer (the loop's floor)                %8.2f ms/s\n", bareTimer);
    std::printf("idle, not hovered, 10 s: %llu frames, %.2f ms/s\n", static_cast<unsigned long long>(idle.frames),
                idle.cpuMsPerSecond);
    std::printf("goals: frame cost while recording under 20 ms/s; idle 0 frames\n");
    return 0;
}
