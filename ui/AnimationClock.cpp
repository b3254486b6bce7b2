#include "ui/AnimationClock.h"

#include <algorithm>

AnimationClock& AnimationClock::shared()
{
    static auto* clock = new AnimationClock(Mode::timer); // never destroyed: animations outlive main()'s locals
    return *clock;
}

AnimationClock::AnimationClock(Mode mode, QObject* parent)
    : QObject(parent)
    , m_mode(mode)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(frameMs);
    connect(&m_timer, &QTimer::timeout, this, &AnimationClock::tick);
}

AnimationClock::~AnimationClock()
{
    for (ClockedAnimation* animation : m_animations)
        if (animation)
            animation->m_moving = false;
}

void AnimationClock::join(ClockedAnimation* animation)
{
    m_animations.push_back(animation);
    countPace(animation->pace(), 1);
    keepPace();
}

void AnimationClock::leave(ClockedAnimation* animation)
{
    // During a frame only marked: the frame is iterating the list and compacts it at its end.
    std::replace(m_animations.begin(), m_animations.end(), animation, static_cast<ClockedAnimation*>(nullptr));
    countPace(animation->pace(), -1);
    if (!m_inFrame)
        compact();
}

void AnimationClock::countPace(Pace pace, int change)
{
    if (pace == Pace::full)
        m_fullPaceMoving += change;
}

void AnimationClock::compact()
{
    std::erase(m_animations, nullptr);
    keepPace();
}

void AnimationClock::keepPace()
{
    if (m_mode != Mode::timer)
        return;
    if (m_animations.empty())
        return m_timer.stop();
    // Only on a change: setting the interval restarts the timer, and joins come often.
    if (m_timer.interval() != frameInterval())
        m_timer.setInterval(frameInterval());
    if (!m_timer.isActive()) {
        m_sinceLastFrame.start();
        m_timer.start();
    }
}

void AnimationClock::tick()
{
    const double seconds = m_sinceLastFrame.restart() / 1000.0;
    advance(std::min(seconds, longestFrame));
}

void AnimationClock::frameOnBeat()
{
    if (m_mode != Mode::timer || !m_timer.isActive() || frameInterval() != reducedFrameMs)
        return;
    m_timer.start(); // the wait starts over
    tick();
}

void AnimationClock::advance(double seconds)
{
    ++m_frames;
    m_inFrame = true;
    // Index loop: animations woken during the frame are appended and start on the next frame.
    const size_t count = m_animations.size();
    for (size_t i = 0; i < count; ++i) {
        ClockedAnimation* animation = m_animations[i];
        if (animation && !animation->advance(seconds) && m_animations[i] == animation) {
            animation->m_moving = false;
            m_animations[i] = nullptr;
            countPace(animation->pace(), -1);
        }
    }
    m_inFrame = false;
    compact();
    emit frameDone();
}

ClockedAnimation::ClockedAnimation(AnimationClock& clock)
    : m_clock(clock)
{ }

ClockedAnimation::~ClockedAnimation()
{
    rest();
}

void ClockedAnimation::wake()
{
    if (m_moving)
        return;
    m_moving = true;
    m_clock.join(this);
}

void ClockedAnimation::setPace(AnimationClock::Pace pace)
{
    if (pace == m_pace)
        return;
    if (m_moving) {
        m_clock.countPace(m_pace, -1);
        m_clock.countPace(pace, 1);
        m_clock.keepPace();
    }
    m_pace = pace;
}

void ClockedAnimation::rest()
{
    if (!m_moving)
        return;
    m_moving = false;
    m_clock.leave(this);
}
