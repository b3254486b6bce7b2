#pragma once

#include "shell/MainWindowView.h"

class QWidget;

// The main window: created on the first showWindow(). Closing it (Ctrl+W too) deletes it, so its
// memory goes back; the next show builds it again on the page selected before, at the place it was left.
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

    QWidget* window() const { return m_window; } // null until a showWindow(), and again once closed
    MainWindowView* view() const { return m_view; }

private:
    void createWindow();
    void letGoOfWindow();

    MainWindowView::PageFactory m_makePage;
    QWidget* m_window = nullptr; // owned: a top-level widget has no parent to delete it
    MainWindowView* m_view = nullptr;
    SidebarPage m_page = SidebarPage::home; // of the window closed last
    QByteArray m_geometry; // of the window closed last; empty before the first close
};
