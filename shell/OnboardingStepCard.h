#pragma once

#include "shell/OnboardingSteps.h"

#include <QWidget>

class Capsule;
class QAbstractButton;
class QLabel;

// One step of the onboarding window: its numbered badge (a check mark once done), the title (struck
// through with a "Done" badge once done), the description, and while not done the instruction and,
// while active, the step's button (and on the key steps "Use Ctrl+Shift+A"). A white card, pale green once done.
class OnboardingStepCard : public QWidget
{
    Q_OBJECT

public:
    explicit OnboardingStepCard(QWidget* parent = nullptr);

    void setStep(const OnboardingSteps::Step& step);
    const OnboardingSteps::Step& step() const { return m_step; }
    QAbstractButton* button() const { return m_button; }
    // "Use Ctrl+Shift+A", beside the first button on the key steps.
    QAbstractButton* ctrlShiftAButton() const { return m_ctrlShiftAButton; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* titleRow();

    OnboardingSteps::Step m_step{};
    QLabel* m_badge = nullptr;
    QLabel* m_title = nullptr;
    Capsule* m_doneBadge = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_instruction = nullptr;
    QWidget* m_buttonRow = nullptr;
    QAbstractButton* m_button = nullptr;
    QAbstractButton* m_ctrlShiftAButton = nullptr;
};
