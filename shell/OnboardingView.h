#pragma once

#include "shell/OnboardingSteps.h"
#include "ui/Tween.h"

#include <QList>
#include <QTimer>
#include <QWidget>

class OnboardingStepCard;
class QLabel;

// The onboarding window's content, 520 x 680: the welcome header, the three step cards, and the status
// line until everything is granted, then the all-set view. While shown it checks the steps every second;
// nothing runs while it is hidden or minimised. Main thread.
class OnboardingView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int pollIntervalMs = 1000;
    static constexpr int windowWidth = 520;
    static constexpr int windowHeight = 680;

    explicit OnboardingView(OnboardingSteps::Collaborators with, QWidget* parent = nullptr);

    OnboardingSteps& steps() { return m_steps; }
    bool isPolling() const { return m_poll.isActive(); }
    OnboardingStepCard* stepCard(int number) const { return m_cards.value(number - 1); }
    bool showsAllSet() const { return m_showsAllSet; }
    QString statusText() const;

    // Shows how to join the input group while the keyboards cannot be read: by itself only once ever
    // (the first time it is needed), in front of the window, with the focus.
    void requestAccessibilityIfNeeded();
    // The step actions (the cards' buttons call them).
    void openAccessibilitySettings();
    void openKeyboardSettings();
    void requestMicrophone();
    void chooseCtrlShiftA();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* header();
    QWidget* permissionSteps();
    QWidget* statusLine();
    QWidget* allSetView();
    void showSteps();

    OnboardingSteps::Collaborators m_with;
    OnboardingSteps m_steps;
    QTimer m_poll;
    QList<OnboardingStepCard*> m_cards;
    QWidget* m_statusLine = nullptr;
    QLabel* m_statusText = nullptr;
    QWidget* m_allSet = nullptr;
    QLabel* m_allSetHint = nullptr;
    bool m_showsAllSet = false;
    Tween m_allSetEntrance; // 0 hidden below, 1 in place
};
