#include "shell/FloatingBarView.h"

#include "engine/AudioLevelProvider.h"
#include "shell/FloatingBarFigures.h"
#include "ui/RoundedPanel.h"
#include "ui/Fonts.h"
#include "ui/Icons.h"
#include "ui/Spinner.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

using namespace Qt::StringLiterals;
using State = RecordingManager::State;

namespace {

// The hover hint names the key that starts dictation: the trigger key while it works, else Ctrl+Shift+A.
FloatingBarView::Hint hintFor(const KeySetup& keys)
{
    if (!keys.triggerKeyWorks)
        return {u"Click or "_s, keys.dictationKey, u" to dictate"_s}; // the 240 px panel holds no more
    const QString key = keys.triggerKeyLabel == u"Fn"_s ? u"fn"_s : keys.triggerKeyLabel;
    return {u"Click or hold "_s, key, u" to start dictating"_s};
}

QColor white(double opacity)
{
    QColor colour(Qt::white);
    colour.setAlphaF(float(std::clamp(opacity, 0.0, 1.0))); // a spring may overshoot
    return colour;
}

const QColor pillColour = QColor::fromRgbF(0.08f, 0.12f, 0.09f);
const QColor systemRed(255, 69, 58); // the dark appearance's system red
// The dark material, without the blur Linux cannot give: translucent where a compositor blends,
// opaque otherwise (nothing below would show through anyway).
const QColor materialComposited(44, 44, 48, 210);
const QColor materialOpaque(44, 44, 48);

QFont hintFont(bool bold)
{
    return Fonts::text(12, bold ? QFont::Bold : QFont::Normal);
}

// One side of the switch transition, faded and scaled about the panel's centre; nothing once faded out.
template <class Paint>
void paintSwitchSide(QPainter& painter, const QRect& panel, double opacity, double scale, Paint paint)
{
    if (opacity <= 0)
        return;
    const QPointF centre = panel.center() + QPointF(0.5, 0.5);
    painter.save();
    painter.setOpacity(opacity);
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    paint();
    painter.restore();
}

} // namespace

FloatingBarView::FloatingBarView(RecordingManager& recordingManager, AudioLevelProvider& audioLevels, QWidget* parent,
                                 AnimationClock& clock)
    : QWidget(parent)
    , m_clock(clock)
    , m_manager(recordingManager)
    , m_state(recordingManager.state())
    , m_switch(Spring::fromResponse(switchResponse, switchDampingFraction), m_state == State::idle ? 0 : 1, clock)
    , m_hover(0, clock)
    , m_spinner(0, clock)
    , m_hint{u"Click or hold "_s, u"fn"_s, u" to start dictating"_s}
    , m_hintSize(measureHint(m_hint))
    , m_badge(FloatingBarFigures::badgeText(recordingManager.activeAppName()))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    const QList<double> levels = audioLevels.dotLevels();
    for (size_t i = 0; i < m_dots.size(); ++i) {
        m_dots[i] = std::make_unique<SpringAnimation>(Spring::fromMassStiffness(1, 300, 15), levels.value(qsizetype(i)),
                                                      clock);
        m_shimmer[i] = std::make_unique<Tween>(0, clock);
        // The meter moves for as long as someone speaks: half the frames look as smooth on its small dots.
        m_dots[i]->setPace(AnimationClock::Pace::reduced);
        m_shimmer[i]->setPace(AnimationClock::Pace::reduced);
    }
    connect(&m_switch, &SpringAnimation::valueChanged, this, &FloatingBarView::updateVisibleRegion);
    connect(&m_hover, &Tween::valueChanged, this, &FloatingBarView::updateVisibleRegion);
    connect(&m_spinner, &Tween::valueChanged, this, &FloatingBarView::updateStopButton);
    connect(&clock, &AnimationClock::frameDone, this, &FloatingBarView::paintFrame);
    connect(&recordingManager, &RecordingManager::stateChanged, this, &FloatingBarView::showState);
    connect(&recordingManager, &RecordingManager::activeAppNameChanged, this, [this] {
        m_badge = FloatingBarFigures::badgeText(m_manager.activeAppName());
        update();
    });
    connect(&audioLevels, &AudioLevelProvider::dotLevelsChanged, this, &FloatingBarView::followLevels);
    // Shown for the first time as coming from idle, so a bar made while transcribing shimmers at once.
    m_state = State::idle;
    showState(recordingManager.state());
}

FloatingBarView::~FloatingBarView() = default;

void FloatingBarView::setComposited(bool composited)
{
    if (composited == m_composited)
        return;
    m_composited = composited;
    updateVisibleRegion();
}

void FloatingBarView::setKeySource(std::function<KeySetup()> keys)
{
    m_keys = std::move(keys);
}

void FloatingBarView::setHovering(bool hovering)
{
    if (hovering == m_isHovering)
        return;
    m_isHovering = hovering;
    if (hovering && m_keys) {
        // Read as the hint comes up: the keys may have changed since the bar first showed.
        m_hint = hintFor(m_keys());
        m_hintSize = measureHint(m_hint);
    }
    m_hover.animateTo(hovering ? 1 : 0, hoverSeconds);
}

QSizeF FloatingBarView::measureHint(const Hint& hint)
{
    const QFontMetricsF regular(hintFont(false));
    const QFontMetricsF bold(hintFont(true));
    const double width = regular.horizontalAdvance(hint.start) + bold.horizontalAdvance(hint.key)
        + regular.horizontalAdvance(hint.end);
    return {std::ceil(width), std::ceil(regular.height())};
}

void FloatingBarView::showState(State state)
{
    const bool wasActive = m_state != State::idle;
    const bool wasTranscribing = m_state == State::transcribing;
    m_state = state;
    const bool active = state != State::idle;
    // Only the switch between idle and active springs; recording <-> transcribing does not.
    if (active != wasActive)
        m_switch.setTarget(active ? 1 : 0);
    const bool transcribing = state == State::transcribing;
    if (transcribing && !wasTranscribing) {
        for (size_t i = 0; i < m_shimmer.size(); ++i) {
            m_shimmer[i]->setValue(0);
            m_shimmer[i]->animateTo(1, FloatingBarFigures::shimmerSeconds, Tween::easeInOut(),
                                    FloatingBarFigures::shimmerDelay(int(i)), Tween::Repeat::autoReverseForever);
        }
        Spinner::turn(m_spinner);
    } else if (!transcribing) {
        for (const auto& shimmer : m_shimmer)
            shimmer->setValue(0);
        m_spinner.setValue(0);
    }
    updateVisibleRegion(); // repaints the whole bar too
}

void FloatingBarView::releaseActivePictures()
{
    m_activeBackground = QPixmap();
    m_dotImages.clear();
}

void FloatingBarView::followLevels(const QList<double>& levels)
{
    for (size_t i = 0; i < m_dots.size(); ++i)
        m_dots[i]->setTarget(levels.value(qsizetype(i)));
    // The dots are looked at once a frame, not on each of their twenty signals. A dot already near its
    // level jumps there without a frame.
    m_meterMoved = true;
    if (m_clock.isRunning())
        m_clock.frameOnBeat(); // the frame that shows the new levels comes in this wake-up
    else if (meterLook(devicePixelRatioF()) != m_paintedMeter)
        update(dirtyFor(m_meterRect));
}

bool FloatingBarView::meterMoving() const
{
    const auto moving = [](const auto& animation) { return animation->isMoving(); };
    return std::ranges::any_of(m_dots, moving) || std::ranges::any_of(m_shimmer, moving);
}

void FloatingBarView::updateVisibleRegion()
{
    QRegion region;
    m_visibleParts.clear();
    for (const FloatingBarFigures::Shape& shape : FloatingBarFigures::visibleShapes(
             size(), hintSize(), m_hover.value(), m_switch.value(), m_composited)) {
        m_visibleParts.append({FloatingBarFigures::maskRegion(shape), shape.part});
        region += m_visibleParts.last().region;
    }
    m_pendingUpdate = rect();
    if (region != m_visibleRegion) {
        m_visibleRegion = region;
        m_maskChanged = true;
        emit visibleRegionChanged(region);
    }
    if (!m_clock.isInFrame())
        paintFrame();
}

void FloatingBarView::updateStopButton()
{
    updatePart(m_stopRect);
}

void FloatingBarView::updatePart(const QRect& part)
{
    if (!m_clock.isInFrame())
        return update(dirtyFor(part));
    m_pendingUpdate |= dirtyFor(part); // painted when the frame is done
}

QRect FloatingBarView::dirtyFor(const QRect& part) const
{
    // Once the capsule stands still only the meter and the spinner change: repainting just their strips
    // keeps a frame to a few small fills.
    return m_switch.isMoving() || m_switch.value() != 1 ? rect() : part;
}

void FloatingBarView::paintFrame()
{
    // Painting in the clock's own turn of the loop, not in a posted one, halves the wake-ups per frame.
    // Without a compositor the pixels a new shape takes show black until painted: the shape goes to the
    // X server just before the picture, in the same flush.
    if (std::exchange(m_maskChanged, false))
        setMask(m_visibleRegion);
    // A dot that came to rest in this frame moved in it: looked at once more.
    const bool meterMoving = this->meterMoving();
    if (std::exchange(m_meterMoved, meterMoving) || meterMoving) {
        const qreal ratio = devicePixelRatioF();
        const MeterLook look = meterLook(ratio);
        if (look != m_paintedMeter)
            m_pendingUpdate |= dirtyFor(meterDirt(look, ratio)); // only the dots that changed
    }
    if (m_pendingUpdate.isEmpty())
        return;
    if (isVisible()) {
        m_paintingFrame = true;
        repaint(m_pendingUpdate);
        m_paintingFrame = false;
    }
    m_pendingUpdate = QRect();
}

FloatingBarView::Target FloatingBarView::targetAt(const QPointF& point) const
{
    if (m_state == State::idle)
        return FloatingBarFigures::idleLayout(size(), hintSize(), m_hover.value()).frame.contains(point)
            ? Target::idleView
            : Target::none;
    if (m_state == State::transcribing)
        return Target::none; // both buttons are disabled
    const FloatingBarFigures::ActiveLayout layout = FloatingBarFigures::activeLayout(size());
    if (layout.cancel.contains(point))
        return Target::cancel;
    if (layout.stop.contains(point))
        return Target::stop;
    return Target::none;
}

void FloatingBarView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const FloatingBarFigures::ActiveLayout layout = FloatingBarFigures::activeLayout(size());
    // The dots may spring a little past their heights: room above and below.
    m_meterRect = layout.meter.adjusted(-1, -6, 1, 6).toAlignedRect();
    m_stopRect = layout.stop.adjusted(-1, -1, 1, 1).toAlignedRect();
    updateVisibleRegion();
}

bool FloatingBarView::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const Target target = targetAt(help->pos());
    if (target == Target::cancel || target == Target::stop)
        QToolTip::showText(help->globalPos(), target == Target::cancel ? u"Cancel"_s : u"Stop"_s, this);
    else
        QToolTip::hideText();
    return true;
}

void FloatingBarView::mouseMoveEvent(QMouseEvent* event)
{
    // The hover is over the idle view only, not the whole panel.
    setHovering(targetAt(event->position()) == Target::idleView);
}

void FloatingBarView::leaveEvent(QEvent*)
{
    setHovering(false);
}

void FloatingBarView::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? targetAt(event->position()) : Target::none;
}

void FloatingBarView::mouseReleaseEvent(QMouseEvent* event)
{
    const Target pressed = std::exchange(m_pressed, Target::none);
    // A click is a press and a release on the same control, as a button has it.
    if (event->button() != Qt::LeftButton || pressed == Target::none || targetAt(event->position()) != pressed)
        return;
    switch (pressed) {
    case Target::idleView:
        m_manager.startRecording();
        break;
    case Target::cancel:
        m_manager.cancelRecording();
        break;
    case Target::stop:
        m_manager.stopRecording();
        break;
    case Target::none:
        break;
    }
}

void FloatingBarView::hideEvent(QHideEvent* event)
{
    releaseActivePictures(); // a hidden bar paints no more, so its fade never ends in a paint
    QWidget::hideEvent(event);
}

void FloatingBarView::paintEvent(QPaintEvent* event)
{
    const qreal ratio = devicePixelRatioF();
    const MeterLook look = meterLook(ratio);
    notePaintedMeter(event->region(), look, ratio);
    QPainter painter(this);
    if (!m_composited)
        paintOpaqueShapes(painter, event->rect());
    painter.setRenderHint(QPainter::Antialiasing);
    const double progress = m_switch.value();
    // Clipping costs a shape nearly as much as drawing it: what lies outside a frame's strip is left out
    // (only while the capsule stands still, unscaled).
    const QRect dirty = progress == 1 ? event->rect() : rect();
    paintSwitchSide(painter, rect(), FloatingBarFigures::idleOpacity(progress), FloatingBarFigures::idleScale(progress),
                    [&] { paintIdle(painter); });
    paintSwitchSide(painter, rect(), FloatingBarFigures::activeOpacity(progress),
                    FloatingBarFigures::activeScale(progress), [&] { paintActive(painter, dirty, look, ratio); });
    // Between dictations the capsule is not shown: the next one draws its pictures anew.
    if (FloatingBarFigures::activeOpacity(progress) <= 0)
        releaseActivePictures();
}

void FloatingBarView::paintOpaqueShapes(QPainter& painter, const QRect& dirty)
{
    // Where nothing blends, a pixel left transparent or half painted shows black: every pixel of the mask
    // is filled opaque first, and the fading and the anti-aliased edges are drawn over that.
    for (const FilledRegion& part : std::as_const(m_visibleParts)) {
        const QColor colour = part.part == FloatingBarFigures::Part::pill ? pillColour : materialOpaque;
        for (const QRect& band : part.region)
            if (band.intersects(dirty))
                painter.fillRect(band & dirty, colour);
    }
}

void FloatingBarView::paintShadow(QPainter& painter, const QRectF& rect, double radius, double blur, double dy,
                                  double opacity)
{
    if (!m_composited)
        return; // nothing outside the shapes is drawn without a compositor
    // A soft shadow from a few growing, fading layers: a real blur costs too much at 60 frames a second.
    constexpr int layers = 5;
    const double spread = std::min(blur, FloatingBarFigures::shadowMargin);
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int i = layers; i >= 1; --i) {
        const double grow = spread * i / layers;
        painter.setBrush(QColor(0, 0, 0, int(255 * opacity * 2.0 / layers * (1.0 - double(i - 1) / layers))));
        const QRectF layer = rect.adjusted(-grow, -grow + dy / 2, grow, grow + dy / 2);
        painter.drawRoundedRect(layer, radius + grow, radius + grow);
    }
    painter.restore();
}

void FloatingBarView::paintIdle(QPainter& painter)
{
    const double hover = m_hover.value();
    const FloatingBarFigures::IdleLayout layout = FloatingBarFigures::idleLayout(size(), hintSize(), hover);
    if (hover > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * hover);
        const double radius = layout.frame.height() / 2;
        paintShadow(painter, layout.frame, radius, 10, 4, 0.3);
        RoundedPanel::paint(painter, layout.frame, {m_composited ? materialComposited : materialOpaque});
        paintHint(painter, layout.hint);
        painter.restore();
    }
    paintShadow(painter, layout.pill, layout.pill.height() / 2, 3, 1, 0.5);
    RoundedPanel::paint(painter, layout.pill, {pillColour});
}

void FloatingBarView::paintHint(QPainter& painter, const QRectF& rect)
{
    painter.setPen(white(0.9));
    double x = rect.left();
    for (const auto& [text, bold] : {std::pair{m_hint.start, false}, {m_hint.key, true}, {m_hint.end, false}}) {
        const QFont font = hintFont(bold);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        painter.drawText(QPointF(x, rect.top() + metrics.ascent()), text);
        x += metrics.horizontalAdvance(text);
    }
}

void FloatingBarView::paintActive(QPainter& painter, const QRect& dirty, const MeterLook& look, qreal ratio)
{
    const FloatingBarFigures::ActiveLayout layout = FloatingBarFigures::activeLayout(size());
    const bool transcribing = m_state == State::transcribing;
    painter.drawPixmap(QRectF(dirty), activeBackground(),
                       QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));

    paintDots(painter, layout, dirty, look, ratio);

    // The stop button's glyph
    if (!dirty.intersects(m_stopRect))
        return;
    if (transcribing) {
        Spinner::paint(painter, QRectF(layout.stop.center() - QPointF(8, 8), QSizeF(16, 16)), Qt::white,
                       m_spinner.value());
    } else {
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(layout.stop.center() - QPointF(5, 5), QSizeF(10, 10)), 3, 3);
    }
}

FloatingBarView::MeterLook FloatingBarView::meterLook(qreal ratio) const
{
    const bool transcribing = m_state == State::transcribing;
    const double steps = FloatingBarDotImages::stepsPerPixel * ratio;
    MeterLook look;
    for (size_t i = 0; i < look.size(); ++i) {
        const double level = m_dots[i]->value();
        const double phase = m_shimmer[i]->value();
        look[i] = {int(std::lround(FloatingBarFigures::dotHeight(level, transcribing, phase) * steps)),
                   int(std::lround(std::clamp(FloatingBarFigures::dotOpacity(level, transcribing, phase), 0.0, 1.0)
                                   * 255))};
    }
    return look;
}

QRect FloatingBarView::meterChange(const MeterLook& from, const MeterLook& to, qreal ratio) const
{
    const FloatingBarFigures::ActiveLayout layout = FloatingBarFigures::activeLayout(size());
    QRect changed;
    for (int i = 0; i < FloatingBarFigures::dotCount; ++i) {
        const DotLook& before = from[size_t(i)];
        const DotLook& after = to[size_t(i)];
        if (before == after)
            continue;
        const double left = layout.dotCentreX(i) - FloatingBarFigures::dotWidth / 2;
        changed |= FloatingBarDotImages::bounds(left, layout.meter.center().y(), before.height, ratio)
            | FloatingBarDotImages::bounds(left, layout.meter.center().y(), after.height, ratio);
    }
    return changed;
}

QRect FloatingBarView::meterDirt(const MeterLook& look, qreal ratio) const
{
    return m_paintedMeter ? meterChange(*m_paintedMeter, look, ratio) : m_meterRect;
}

void FloatingBarView::notePaintedMeter(const QRegion& painted, const MeterLook& look, qreal ratio)
{
    // Any other paint may be a grab, which leaves the screen as it was: unknown, so the next change paints.
    // So is one while the capsule scales: its dots are elsewhere.
    if (!m_paintingFrame || m_switch.value() != 1)
        return m_paintedMeter.reset();
    const QRect dirt = meterDirt(look, ratio);
    if (QRegion(dirt).subtracted(painted).isEmpty())
        m_paintedMeter = look;
    else if (painted.intersects(dirt | m_meterRect))
        m_paintedMeter.reset();
}

void FloatingBarView::paintDots(QPainter& painter, const FloatingBarFigures::ActiveLayout& layout, const QRect& dirty,
                                const MeterLook& look, qreal ratio)
{
    // From the look, so that an equal look paints equal pixels.
    const double centreY = layout.meter.center().y();
    const double opacity = painter.opacity();
    const bool still = m_switch.value() == 1; // unscaled: the dots' images fit the device grid
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < FloatingBarFigures::dotCount; ++i) {
        const DotLook& dot = look[size_t(i)];
        const double left = layout.dotCentreX(i) - FloatingBarFigures::dotWidth / 2;
        if (!still) {
            const double height = dot.height / (FloatingBarDotImages::stepsPerPixel * ratio);
            painter.setBrush(QColor(255, 255, 255, dot.alpha));
            painter.drawRoundedRect(QRectF(left, centreY - height / 2, FloatingBarFigures::dotWidth, height),
                                    FloatingBarFigures::dotWidth / 2, FloatingBarFigures::dotWidth / 2);
        } else if (dirty.intersects(FloatingBarDotImages::bounds(left, centreY, dot.height, ratio))) {
            painter.setOpacity(opacity * dot.alpha / 255);
            m_dotImages.paint(painter, left, centreY, dot.height, ratio);
        }
    }
    painter.setOpacity(opacity);
}

const QPixmap& FloatingBarView::activeBackground()
{
    // Everything of the capsule that does not move, drawn once per look: the large anti-aliased fills
    // are the costly part of a frame.
    const bool transcribing = m_state == State::transcribing;
    const qreal ratio = devicePixelRatioF();
    const BackgroundLook look{size(), ratio, m_composited, transcribing, m_badge};
    if (look == m_activeBackgroundLook && !m_activeBackground.isNull())
        return m_activeBackground;
    m_activeBackgroundLook = look;
    m_activeBackground = QPixmap(size() * ratio);
    m_activeBackground.setDevicePixelRatio(ratio);
    m_activeBackground.fill(Qt::transparent);
    QPainter painter(&m_activeBackground);
    painter.setRenderHint(QPainter::Antialiasing);
    const FloatingBarFigures::ActiveLayout layout = FloatingBarFigures::activeLayout(size());
    const double radius = layout.capsule.height() / 2;
    paintShadow(painter, layout.capsule, radius, 10, 4, 0.3);
    RoundedPanel::paint(painter, layout.capsule, {m_composited ? materialComposited : materialOpaque});
    painter.setPen(QPen(white(0.08), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(layout.capsule.adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);

    // Badge
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.15));
    painter.drawRoundedRect(layout.badge, 6, 6);
    painter.setFont(Fonts::rounded(12));
    painter.setPen(white(0.9));
    painter.drawText(layout.badge, Qt::AlignCenter, m_badge);

    // Cancel, dimmed and disabled while transcribing
    painter.save();
    if (transcribing)
        painter.setOpacity(0.4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.1));
    painter.drawEllipse(layout.cancel);
    Icons::paint(painter, QRectF(layout.cancel.center() - QPointF(5, 5), QSizeF(10, 10)), u"xmark"_s, white(0.6));
    painter.restore();

    painter.setPen(Qt::NoPen);
    painter.setBrush(systemRed);
    painter.drawEllipse(layout.stop);
    return m_activeBackground;
}
