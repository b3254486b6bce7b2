#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <vector>

class ClockedAnimation;

// The one frame clock of the interface's springs and tweens. It ticks only while some animation is
// moving and stops when the last one comes to rest: nothing wakes the process while the interface is
// still. It ticks at about 60 frames a second, or at 20 while every moving animation asks for the
// reduced pace (the level meter, which moves for as long as someone speaks and whose levels come 20
// times a second). Main thread only.
class AnimationClock : public QObject
{
    Q_OBJECT

public:
    enum class Mode { timer, manual }; // manual: frames run only through advance() (tests)
    // What an animation asks for. reduced: 20 frames a second are enough (small things that move for
    // long, like the level meter); the clock keeps the full pace while any full-pace animation moves.
    enum class Pace { full, reduced };
    static constexpr int frameMs = 16;
    static constexpr int reducedFrameMs = 50;
    // Seconds, two reduced frames: a stalled loop does not make animations jump.
    static constexpr double longestFrame = 0.1;

    static AnimationClock& shared(); // timer mode, created on first use
    explicit AnimationClock(Mode mode = Mode::timer, QObject* parent = nullptr);
    ~AnimationClock() override;

    bool isRunning() const { return !m_animations.empty(); }
    bool isInFrame() const { return m_inFrame; } // animations are being advanced right now
    quint64 frameCount() const { return m_frames; } // frames run since creation
    // The time between frames while running: frameMs unless every moving animation has the reduced pace.
    int frameInterval() const { return m_fullPaceMoving > 0 ? frameMs : reducedFrameMs; }
    // Runs one frame of `seconds` for every moving animation (the timer calls it with the real time).
    void advance(double seconds);
    // At the reduced pace: runs the frame now, with a beat from outside (the meter's new levels), and
    // waits a whole frame again from here, so the beat and the frame share one wake-up.
    void frameOnBeat();

signals:
    void frameDone(); // after each frame; views may repaint at once on it (no second turn of the loop)

private:
    friend class ClockedAnimation;
    void join(ClockedAnimation* animation);
    void leave(ClockedAnimation* animation);
    void countPace(Pace pace, int change);
    void tick();
    void compact();
    void keepPace();

    Mode m_mode;
    QTimer m_timer;
    QElapsedTimer m_sinceLastFrame;
    std::vector<ClockedAnimation*> m_animations; // null: left during the frame in progress
    quint64 m_frames = 0;
    int m_fullPaceMoving = 0; // moving animations that did not ask for the reduced pace
    bool m_inFrame = false;
};

// Base of everything the clock moves. Not copyable; leaves the clock when destroyed.
class ClockedAnimation
{
public:
    explicit ClockedAnimation(AnimationClock& clock);
    virtual ~ClockedAnimation();
    ClockedAnimation(const ClockedAnimation&) = delete;
    ClockedAnimation& operator=(const ClockedAnimation&) = delete;

    bool isMoving() const { return m_moving; }
    AnimationClock& clock() const { return m_clock; }
    AnimationClock::Pace pace() const { return m_pace; }
    void setPace(AnimationClock::Pace pace);

protected:
    // Joins the clock's frames (no-op when already moving).
    void wake();
    // Leaves the clock at once.
    void rest();
    // One frame of `seconds`; return false when at rest (the animation then leaves the clock).
    virtual bool advance(double seconds) = 0;

private:
    friend class AnimationClock;
    AnimationClock& m_clock;
    bool m_moving = false;
    AnimationClock::Pace m_pace = AnimationClock::Pace::full;
};
