#pragma once

#include "shell/OnboardingView.h"

#include <memory>

class Settings;

// Owns the onboarding window: none until the first show(), none again once closed (its memory goes
// back); the next show() builds a fresh one, whose steps check again. complete() closes it for good.
// Main thread.
class OnboardingWindowController
{
public:
    struct Collaborators
    {
        OnboardingSteps::Collaborators steps;
        Settings& settings; // "vumoOnboardingComplete", and where the Fn key is chosen
    };

    static constexpr const char* windowTitle = "Vumo Setup";

    static OnboardingWindowController& shared();
    explicit OnboardingWindowController(Collaborators with);
    ~OnboardingWindowController();
    OnboardingWindowController(const OnboardingWindowController&) = delete;
    OnboardingWindowController& operator=(const OnboardingWindowController&) = delete;

    // Creates the window on first use, then brings it to the front and activates it (on every call), and
    // the first time it is needed, the input-group guidance over it.
    void show();
    // Stores that onboarding is complete and closes the window for good; it runs by itself 2 s after
    // every step is done, when a check then finds them all still done.
    void complete();

    OnboardingView* window() const { return m_window.get(); }

private:
    void createWindow();

    Collaborators m_with;
    std::unique_ptr<OnboardingView> m_window;
};
