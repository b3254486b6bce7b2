#pragma once

#include <QList>
#include <QObject>
#include <QTimer>
#include <QVariantAnimation>

class AudioRecorder;

// Ten smoothed dot heights for the floating bar, fed by the recorder's levels while a recording runs.
// Main thread only.
class AudioLevelProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<double> dotLevels READ dotLevels NOTIFY dotLevelsChanged)
    Q_PROPERTY(double currentLevel READ currentLevel NOTIFY currentLevelChanged)

public:
    static constexpr int dotCount = 10;
    static constexpr double peakDecayRate = 0.995;
    static constexpr double minPeak = 0.05;
    static constexpr int tickMs = 50;
    static constexpr int fallMs = 300;

    static AudioLevelProvider& shared();
    explicit AudioLevelProvider(AudioRecorder& recorder, QObject* parent = nullptr);

    // Index 0 is the oldest sample (left), 9 the newest (right).
    QList<double> dotLevels() const { return m_dotLevels; }
    double currentLevel() const { return m_currentLevel; }
    bool isMonitoring() const { return m_updateTimer.isActive(); }

    void startMonitoring();
    void stopMonitoring();
    void updateDots(); // the 0.05 s tick; the recorder's levels since the last one are ingested first
    void ingestLevel(float level);

    // The row drawn for a history (oldest first): smoothed, then weighted towards index 5.
    static QList<double> dotRow(const QList<double>& history);
    // The 0.3 s ease-out fall of the dots to zero after a stop; tests drive its time.
    QVariantAnimation& dotFall() { return m_fall; }

signals:
    void dotLevelsChanged(const QList<double>& levels);
    void currentLevelChanged(double level);

private:
    void setDotLevels(const QList<double>& levels);
    void setCurrentLevel(double level);

    AudioRecorder& m_recorder;
    QList<double> m_dotLevels = QList<double>(dotCount, 0.0);
    double m_currentLevel = 0;
    QList<double> m_levelHistory;
    QTimer m_updateTimer;
    double m_rollingPeak = 0.1;
    QVariantAnimation m_fall;
    QList<double> m_fallFrom;
};
