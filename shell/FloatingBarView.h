#pragma once

#include "engine/RecordingManager.h"
#include "platform/KeyboardAccess.h"
#include "shell/FloatingBarDotImages.h"
#include "shell/FloatingBarFigures.h"
#include "ui/SpringAnimation.h"
#include "ui/Tween.h"

#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class AudioLevelProvider;

// The floating panel's content: the idle pill (a hint while hovered; a click starts a recording) or,
// while recording or transcribing, the dark capsule with the application badge, cancel, ten level
// dots and stop. It follows the manager's published state by itself and draws in its own dark colours
// (none of the palette). Its mask is always the visible shape, so as a window (the floating panel) the
// pointer reaches what lies below everywhere else; a new mask goes out with the frame painted for it.
// Main thread.
class FloatingBarView final : public QWidget
{
    Q_OBJECT

public:
    // The hover hint in three runs; the key is bold.
    struct Hint
    {
        QString start;
        QString key;
        QString end;
    };

    FloatingBarView(RecordingManager& recordingManager, AudioLevelProvider& audioLevels, QWidget* parent = nullptr,
                    AnimationClock& clock = AnimationClock::shared());
    ~FloatingBarView() override;

    // Translucent dark with shadows when a compositor blends the window; opaque dark inside the mask otherwise.
    void setComposited(bool composited);
    bool isComposited() const { return m_composited; }

    // Fades the hint and the hover background in or out over 0.2 s.
    void setHovering(bool hovering);
    // Where the hint learns which key starts dictation, read each time it comes up; without one it
    // names fn.
    void setKeySource(std::function<KeySetup()> keys);

    // The state the bar shows and where its animations stand; tests read them.
    RecordingManager::State shownState() const { return m_state; }
    double switchProgress() const { return m_switch.value(); } // 0 idle view ... 1 active capsule
    double hoverFraction() const { return m_hover.value(); }
    double dotLevel(int index) const { return m_dots[size_t(index)]->value(); }
    double shimmerPhase(int index) const { return m_shimmer[size_t(index)]->value(); }
    QSizeF hintSize() const { return m_hintSize; } // "Click or hold fn to start dictating", Inter 12 px
    const Hint& hint() const { return m_hint; }
    QRegion visibleRegion() const { return m_visibleRegion; }

    static constexpr double switchResponse = 0.4;
    static constexpr double switchDampingFraction = 0.75;
    static constexpr double hoverSeconds = 0.2;

signals:
    void visibleRegionChanged(const QRegion& region);

protected:
    // Tooltips: what the cancel and stop buttons do ("Cancel", "Stop"), for the icons that say it alone.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Target { none, idleView, cancel, stop };
    // The dots as drawn: height in FloatingBarDotImages steps, 8-bit opacity. A frame that changes none
    // of them would paint the same pixels, and is not painted.
    struct DotLook
    {
        int height = 0;
        int alpha = 0;
        bool operator==(const DotLook&) const = default;
    };
    using MeterLook = std::array<DotLook, FloatingBarFigures::dotCount>;

    static QSizeF measureHint(const Hint& hint);
    void showState(RecordingManager::State state);
    void followLevels(const QList<double>& levels);
    void updateVisibleRegion();
    bool meterMoving() const;
    void updateStopButton();
    void updatePart(const QRect& part);
    QRect dirtyFor(const QRect& part) const;
    MeterLook meterLook(qreal ratio) const;
    // The dots that changed, before and after.
    QRect meterChange(const MeterLook& from, const MeterLook& to, qreal ratio) const;
    QRect meterDirt(const MeterLook& look, qreal ratio) const; // what painting `look` repaints
    void notePaintedMeter(const QRegion& painted, const MeterLook& look, qreal ratio);
    void paintFrame();
    void paintOpaqueShapes(QPainter& painter, const QRect& dirty);
    const QPixmap& activeBackground();
    void releaseActivePictures();
    Target targetAt(const QPointF& point) const;
    void paintIdle(QPainter& painter);
    // Draws what meets `dirty` at least.
    void paintActive(QPainter& painter, const QRect& dirty, const MeterLook& look, qreal ratio);
    void paintDots(QPainter& painter, const FloatingBarFigures::ActiveLayout& layout, const QRect& dirty,
                   const MeterLook& look, qreal ratio);
    void paintHint(QPainter& painter, const QRectF& rect);
    void paintShadow(QPainter& painter, const QRectF& rect, double radius, double blur, double dy, double opacity);

    AnimationClock& m_clock;
    RecordingManager& m_manager;
    RecordingManager::State m_state;
    bool m_composited = true;
    bool m_isHovering = false;
    SpringAnimation m_switch;
    Tween m_hover;
    Tween m_spinner;
    Hint m_hint;
    QSizeF m_hintSize;
    std::function<KeySetup()> m_keys;
    std::array<std::unique_ptr<SpringAnimation>, FloatingBarFigures::dotCount> m_dots;
    std::array<std::unique_ptr<Tween>, FloatingBarFigures::dotCount> m_shimmer;
    Target m_pressed = Target::none;
    QRegion m_visibleRegion;
    struct FilledRegion
    {
        QRegion region;
        FloatingBarFigures::Part part;
    };
    QList<FilledRegion> m_visibleParts; // the mask, shape by shape
    bool m_maskChanged = false; // set with the next paint, so shape and picture change together
    QString m_badge;
    QRect m_meterRect;
    QRect m_stopRect;
    QRect m_pendingUpdate; // by the animations of the frame in progress
    std::optional<MeterLook> m_paintedMeter; // what the meter strip shows; none when unknown
    bool m_meterMoved = false; // since the last frame looked at the dots
    FloatingBarDotImages m_dotImages;
    bool m_paintingFrame = false; // the paint is the frame's own, on the screen (not a grab, not a posted one)
    // What the cached capsule background was drawn for.
    struct BackgroundLook
    {
        QSize size;
        qreal ratio = 0;
        bool composited = false;
        bool transcribing = false;
        QString badge;
        bool operator==(const BackgroundLook&) const = default;
    };
    QPixmap m_activeBackground;
    BackgroundLook m_activeBackgroundLook;
};
