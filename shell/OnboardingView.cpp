#include "shell/OnboardingView.h"

#include "engine/Settings.h"
#include "pages/PromptAccessibility.h"
#include "shell/OnboardingStepCard.h"
#include "ui/Fonts.h"
#include "ui/GuidanceDialog.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"
#include "ui/Spinner.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr double transitionSeconds = 0.3;
constexpr int allSetRise = 32; // how far below its place the all-set view starts

// Holds the all-set view and lets it rise into place while it fades in; it is clipped at the bottom.
class RisingSlot final : public QWidget
{
public:
    RisingSlot(QWidget* content, QWidget* parent)
        : QWidget(parent)
        , m_content(content)
        , m_opacity(new QGraphicsOpacityEffect(content))
    {
        content->setParent(this);
        content->setGraphicsEffect(m_opacity);
        setProgress(0.0);
    }

    QSize sizeHint() const override { return m_content->sizeHint(); }

    void setProgress(double progress)
    {
        m_progress = progress;
        m_opacity->setOpacity(progress);
        m_opacity->setEnabled(progress < 1.0); // no offscreen rendering once in place
        place();
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place() { m_content->setGeometry(0, int((1.0 - m_progress) * allSetRise), width(), height()); }

    QWidget* m_content;
    QGraphicsOpacityEffect* m_opacity;
    double m_progress = 0.0;
};

QLabel* centredLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    QLabel* label = PageParts::label(text, font, colour, parent);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

OnboardingView::OnboardingView(OnboardingSteps::Collaborators with, QWidget* parent)
    : QWidget(parent)
    , m_with(with)
    , m_steps(with)
{
    // Its height is the placement's: on a screen too low for all of it (a high scale), it scrolls.
    setFixedSize(windowWidth, windowHeight);
    PageParts::fillBackground(this, Palette::pageBackground());

    m_poll.setInterval(pollIntervalMs);
    connect(&m_poll, &QTimer::timeout, &m_steps, &OnboardingSteps::checkPermissions);
    connect(&m_steps, &OnboardingSteps::changed, this, &OnboardingView::showSteps);

    auto* content = new QWidget(this);
    auto* outer = PageParts::verticalStack(this, 0);
    outer->addWidget(PageParts::verticalScroll(content, this));
    auto* stack = PageParts::verticalStack(content, 0);
    stack->addWidget(header());
    stack->addWidget(permissionSteps());
    stack->addStretch();
    stack->addWidget(statusLine());
    stack->addWidget(allSetView());
    stack->addSpacing(32);
    m_allSet->setVisible(false);
    showSteps();
}

// Minimised, the window is hidden by the window manager (a spontaneous hide): the poll stops then too,
// and a restore starts it again at once.
void OnboardingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_poll.isActive() && !isMinimized())
        m_poll.start();
}

void OnboardingView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_poll.stop();
}

void OnboardingView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized())
        m_poll.stop();
    else if (isVisible() && !m_poll.isActive())
        m_poll.start();
}

QString OnboardingView::statusText() const
{
    return m_showsAllSet ? QString() : m_statusText->text();
}

// Linux has no trust prompt: the same guidance the Settings page gives, over this window.
void OnboardingView::requestAccessibilityIfNeeded()
{
    if (m_steps.hasAccessibility() || m_with.settings.inputGroupGuidanceShown())
        return;
    m_with.settings.setInputGroupGuidanceShown(true);
    promptAccessibility(m_with.permissions, this);
}

void OnboardingView::openAccessibilitySettings()
{
    promptAccessibility(m_with.permissions, this);
}

void OnboardingView::openKeyboardSettings()
{
    GuidanceDialog::showGuidance(OnboardingSteps::fnKeyGuidance(m_with.settings), this);
}

void OnboardingView::chooseCtrlShiftA()
{
    m_steps.chooseCtrlShiftA();
}

void OnboardingView::requestMicrophone()
{
    m_steps.requestMicrophone();
}

QWidget* OnboardingView::header()
{
    auto* header = new QWidget(this);
    auto* stack = new QVBoxLayout(header);
    stack->setContentsMargins(0, 40, 0, 32);
    stack->setSpacing(12);
    stack->addWidget(PageParts::symbol(QStringLiteral("waveform.circle.fill"), 56, Palette::accent(), header), 0,
                     Qt::AlignHCenter);
    stack->addWidget(
        centredLabel(QStringLiteral("Welcome to Vumo"), Fonts::text(28, QFont::Bold), Palette::textPrimary(), header));
    stack->addWidget(centredLabel(QStringLiteral("A few quick steps so Vumo can type for you."), Fonts::text(15),
                                  Palette::textSecondary(), header));
    return header;
}

QWidget* OnboardingView::permissionSteps()
{
    using Action = void (OnboardingView::*)();
    const Action actions[] = {&OnboardingView::openAccessibilitySettings, &OnboardingView::openKeyboardSettings,
                              &OnboardingView::requestMicrophone};
    auto* steps = new QWidget(this);
    auto* stack = new QVBoxLayout(steps);
    stack->setContentsMargins(32, 0, 32, 0);
    stack->setSpacing(16);
    for (const Action action : actions) {
        auto* card = new OnboardingStepCard(steps);
        connect(card->button(), &QAbstractButton::clicked, this, action);
        connect(card->ctrlShiftAButton(), &QAbstractButton::clicked, this, &OnboardingView::chooseCtrlShiftA);
        stack->addWidget(card);
        m_cards.append(card);
    }
    return steps;
}

QWidget* OnboardingView::statusLine()
{
    m_statusLine = new QWidget(this);
    auto* line = new QHBoxLayout(m_statusLine);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addStretch();
    line->addWidget(new Spinner(Palette::textSecondary(), 16, m_statusLine));
    m_statusText = PageParts::label(QString(), Fonts::text(13), Palette::textSecondary(), m_statusLine);
    line->addWidget(m_statusText);
    line->addStretch();
    return m_statusLine;
}

QWidget* OnboardingView::allSetView()
{
    auto* content = new QWidget();
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    stack->addWidget(PageParts::symbol(QStringLiteral("checkmark.circle.fill"), 36, Palette::success(), content), 0,
                     Qt::AlignHCenter);
    stack->addWidget(centredLabel(QStringLiteral("You're all set!"), Fonts::text(18, QFont::DemiBold),
                                  Palette::textPrimary(), content));
    m_allSetHint = centredLabel(m_steps.allSetHint(), Fonts::text(13), Palette::textSecondary(), content);
    stack->addWidget(m_allSetHint);
    auto* slot = new RisingSlot(content, this);
    connect(&m_allSetEntrance, &Tween::valueChanged, slot, [slot](double progress) { slot->setProgress(progress); });
    m_allSet = slot;
    return slot;
}

void OnboardingView::showSteps()
{
    const QList<OnboardingSteps::Step> steps = m_steps.steps();
    for (int i = 0; i < m_cards.size(); ++i)
        m_cards.at(i)->setStep(steps.at(i));
    m_statusText->setText(m_steps.statusText());
    m_allSetHint->setText(m_steps.allSetHint());
    const bool allGranted = m_steps.allGranted();
    if (allGranted == m_showsAllSet)
        return;
    m_showsAllSet = allGranted;
    m_statusLine->setVisible(!allGranted);
    m_allSet->setVisible(allGranted);
    if (!allGranted)
        m_allSetEntrance.setValue(0.0);
    else if (isVisible())
        m_allSetEntrance.animateTo(1.0, transitionSeconds);
    else
        m_allSetEntrance.setValue(1.0); // a window that opens with everything granted shows it in place
}
