#include "engine/AudioLevelProvider.h"

#include "engine/AudioRecorder.h"

#include <QEasingCurve>
#include <QPointF>
#include <QPointer>

#include <algorithm>
#include <cmath>

static_assert(AudioRecorder::levelIntervalMs == AudioLevelProvider::tickMs, "one level per tick of the meter");

namespace {

// The standard ease-out timing curve: cubic Bézier with control points (0, 0) and (0.58, 1).
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace

AudioLevelProvider::AudioLevelProvider(AudioRecorder& recorder, QObject* parent)
    : QObject(parent)
    , m_recorder(recorder)
{
    m_updateTimer.setInterval(tickMs);
    // On the beat exactly: the floating bar paints each new row in the same wake-up, which a coarse
    // timer's drift of a few milliseconds would split in two.
    m_updateTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_updateTimer, &QTimer::timeout, this, &AudioLevelProvider::updateDots);

    m_fall.setDuration(fallMs);
    m_fall.setStartValue(1.0);
    m_fall.setEndValue(0.0);
    m_fall.setEasingCurve(easeOut());
    connect(&m_fall, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double remaining = value.toDouble();
        QList<double> levels(dotCount, 0.0);
        for (int i = 0; i < dotCount && i < m_fallFrom.size(); ++i)
            levels[i] = m_fallFrom[i] * remaining;
        setDotLevels(levels);
    });
    connect(&m_fall, &QVariantAnimation::finished, this, [this] { setDotLevels(QList<double>(dotCount, 0.0)); });
}

void AudioLevelProvider::startMonitoring()
{
    m_fall.stop();
    m_levelHistory = QList<double>(dotCount, 0.0);
    setDotLevels(QList<double>(dotCount, 0.0));
    m_rollingPeak = minPeak;
    QPointer<AudioLevelProvider> self(this);
    m_recorder.onAudioLevel = [self](float level) {
        if (self)
            self->ingestLevel(level);
    };
    m_updateTimer.start();
}

void AudioLevelProvider::stopMonitoring()
{
    m_recorder.onAudioLevel = nullptr;
    m_recorder.deliverLevels(); // drops the levels not taken yet
    m_updateTimer.stop();
    setCurrentLevel(0);
    m_fallFrom = m_dotLevels;
    m_fall.stop();
    m_fall.start();
}

void AudioLevelProvider::ingestLevel(float level)
{
    const double value = level;
    m_rollingPeak = std::max({m_rollingPeak * peakDecayRate, value, minPeak});
    setCurrentLevel(std::min(value / m_rollingPeak * 0.8, 1.0));
}

void AudioLevelProvider::updateDots()
{
    // The levels measured since the last tick come first, in the order they were measured.
    m_recorder.deliverLevels();
    m_levelHistory.append(m_currentLevel);
    if (m_levelHistory.size() > dotCount)
        m_levelHistory.remove(0, m_levelHistory.size() - dotCount);
    setDotLevels(dotRow(m_levelHistory));
}

QList<double> AudioLevelProvider::dotRow(const QList<double>& history)
{
    QList<double> row = history;
    for (qsizetype i = 1; i + 1 < history.size(); ++i)
        row[i] = 0.25 * history[i - 1] + 0.5 * history[i] + 0.25 * history[i + 1];
    for (qsizetype i = 0; i < row.size(); ++i)
        row[i] *= 1.0 - (std::abs(double(i) - 5.0) / 5.0) * 0.4;
    return row;
}

void AudioLevelProvider::setDotLevels(const QList<double>& levels)
{
    if (levels == m_dotLevels)
        return;
    m_dotLevels = levels;
    emit dotLevelsChanged(m_dotLevels);
}

void AudioLevelProvider::setCurrentLevel(double level)
{
    if (level == m_currentLevel)
        return;
    m_currentLevel = level;
    emit currentLevelChanged(m_currentLevel);
}
