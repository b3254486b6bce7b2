#include "shell/OnboardingStepCard.h"

#include "ui/ButtonFace.h"
#include "ui/Capsule.h"
#include "ui/Card.h"
#include "ui/KitButton.h"
#include "ui/Fonts.h"
#include "ui/Icons.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int badgeSide = 32;
constexpr int cardRadius = 14;

// The step's button: an arrow and the title in Palette::accent on a rounded rectangle of
// Palette::accentLight.
class StepButton final : public KitButton
{
public:
    static inline const QString arrow = QStringLiteral("arrow.up.forward");
    static constexpr int symbolSize = 11;
    static constexpr int spacing = 6;
    static constexpr int horizontalPadding = 14;
    static constexpr int verticalPadding = 8;

    explicit StepButton(QWidget* parent)
        : KitButton(parent)
    {
        setFont(Fonts::text(13, QFont::Medium));
    }

    QSize sizeHint() const override
    {
        return ButtonFace::contentSize(font(), text(), arrow, symbolSize, spacing)
            + QSize(2 * horizontalPadding, 2 * verticalPadding);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintFace(QPainter& painter) override
    {
        RoundedPanel::paint(painter, rect(), {Palette::accentLight(), Qt::transparent, faceRadius()});
        const QRectF symbol(horizontalPadding, (height() - symbolSize) / 2.0, symbolSize, symbolSize);
        Icons::paint(painter, symbol, arrow, Palette::accent());
        painter.setPen(Palette::accent());
        painter.setFont(font());
        const QRect textArea = rect().adjusted(horizontalPadding + symbolSize + spacing, 0, -horizontalPadding, 0);
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

QPixmap badgePixmap(const OnboardingSteps::Step& step, qreal ratio)
{
    QPixmap pixmap(QSize(badgeSide, badgeSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(step.done         ? Palette::success()
                         : step.active ? Palette::accent()
                                       : PageParts::faded(Palette::textSecondary(), 0.3));
    const QRectF circle(0, 0, badgeSide, badgeSide);
    painter.drawEllipse(circle);
    if (step.done) {
        Icons::paint(painter, QRectF(9, 9, 14, 14), QStringLiteral("checkmark"), Qt::white);
    } else {
        painter.setPen(Qt::white);
        painter.setFont(Fonts::text(15, QFont::Bold));
        painter.drawText(circle, Qt::AlignCenter, QString::number(step.number));
    }
    return pixmap;
}

QLabel* wrappingLabel(const QFont& font, const QColor& colour, QWidget* parent)
{
    QLabel* label = PageParts::label(QString(), font, colour, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

OnboardingStepCard::OnboardingStepCard(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);
    m_badge = new QLabel(this);
    m_badge->setFixedSize(badgeSide, badgeSide);
    row->addWidget(m_badge, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(6);
    texts->addWidget(titleRow());
    m_description = wrappingLabel(Fonts::text(13), Palette::textSecondary(), this);
    texts->addWidget(m_description);
    m_instruction = wrappingLabel(Fonts::text(12), PageParts::faded(Palette::textSecondary(), 0.8), this);
    m_instruction->setContentsMargins(0, 2, 0, 0);
    texts->addWidget(m_instruction);
    m_buttonRow = new QWidget(this);
    auto* buttonLine = new QHBoxLayout(m_buttonRow);
    buttonLine->setContentsMargins(0, 4, 0, 0);
    m_button = new StepButton(m_buttonRow);
    buttonLine->addWidget(m_button);
    m_ctrlShiftAButton = new StepButton(m_buttonRow);
    buttonLine->addWidget(m_ctrlShiftAButton);
    buttonLine->addStretch();
    texts->addWidget(m_buttonRow);
    row->addLayout(texts, 1);
}

QWidget* OnboardingStepCard::titleRow()
{
    auto* titleRow = new QWidget(this);
    auto* line = new QHBoxLayout(titleRow);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    m_title = PageParts::label(QString(), Fonts::text(15, QFont::DemiBold), Palette::textPrimary(), titleRow);
    line->addWidget(m_title);
    m_doneBadge = new Capsule(PageParts::faded(Palette::success(), 0.15), 6, 2, titleRow);
    m_doneBadge->body()->addWidget(
        PageParts::label(QStringLiteral("Done"), Fonts::text(11, QFont::DemiBold), Palette::success(), m_doneBadge));
    line->addWidget(m_doneBadge);
    line->addStretch();
    return titleRow;
}

void OnboardingStepCard::setStep(const OnboardingSteps::Step& step)
{
    m_step = step;
    m_badge->setPixmap(badgePixmap(step, devicePixelRatioF()));
    QFont titleFont = m_title->font();
    titleFont.setStrikeOut(step.done);
    m_title->setFont(titleFont);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, step.done ? Palette::textSecondary() : Palette::textPrimary());
    m_title->setPalette(titlePalette);
    m_title->setText(step.title);
    m_doneBadge->setVisible(step.done);
    m_description->setText(step.description);
    m_instruction->setText(step.instruction);
    m_instruction->setVisible(!step.done);
    m_button->setText(step.buttonTitle);
    m_button->updateGeometry();
    m_ctrlShiftAButton->setText(step.ctrlShiftATitle);
    m_ctrlShiftAButton->setVisible(!step.ctrlShiftATitle.isEmpty());
    m_ctrlShiftAButton->updateGeometry();
    m_buttonRow->setVisible(!step.done && step.active);
    update();
}

void OnboardingStepCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RoundedPanel::paint(painter, rect(),
                        m_step.done ? RoundedPanel::Look{PageParts::faded(Palette::success(), 0.05),
                                                         PageParts::faded(Palette::success(), 0.2), cardRadius}
                                    : Card::cardLook(cardRadius));
}
