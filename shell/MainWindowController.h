#pragma once

#include "shell/MainWindowView.h"

class QWidget;

// The main window: created on the first showWindow(), then kept; closing it only hides it, so the
// selected page and each page's state are there again at the next show, at the place it was left.
// Ctrl+W closes it.
// Main thread.
class MainWindowController
{
public:
    static constexpr QSize contentSize{900, 600};
    static constexpr QSize minimumSize{700, 500};

    static MainWindowController& shared(); // app/SharedInstances.cpp
    explicit MainWindowController(MainWindowView::PageFactory makePage);
    ~MainWindowController();
    MainWindowController(const MainWindowController&) = delete;
    MainWindowController& operator=(const MainWindowController&) = delete;

    // Creates the window on first use (900 x 600, centred on the screen under the pointer), then shows
    // it, raises it and gives it the focus.
    void showWindow();

    QWidget* window() const { return m_window; } // null until the first showWindow()
    MainWindowView* view() const { return m_view; }

private:
    void createWindow();

    MainWindowView::PageFactory m_makePage;
    QWidget* m_window = nullptr; // owned: a top-level widget has no parent to delete it
    MainWindowView* m_view = nullptr;
};
