#pragma once

#include "shell/SidebarPage.h"

#include <QMap>
#include <QWidget>

#include <functional>

class QStackedWidget;
class SidebarRow;

// The main window's content: the sidebar (product name, the upper pages, then Account and Settings at
// the bottom, and the version) beside the selected page. A page is built the first time it is selected
// and kept; only the selected one is shown, so the others' timers are stopped (they stop on hide). Main
// thread.
class MainWindowView : public QWidget
{
    Q_OBJECT

public:
    // Builds a page's widget; called once per page, when the page is first selected.
    using PageFactory = std::function<QWidget*(SidebarPage)>;

    static constexpr int sidebarMinimumWidth = 180;
    static constexpr int sidebarWidth = 200;

    MainWindowView(SidebarPage selectedPage, QList<SidebarPage> mainPages, PageFactory makePage,
                   QWidget* parent = nullptr);

    SidebarPage selectedPage() const { return m_selectedPage; }
    const QList<SidebarPage>& mainPages() const { return m_mainPages; }
    // The action of a sidebar button.
    void select(SidebarPage page);

    // The page's widget once it was built, else null.
    QWidget* pageView(SidebarPage page) const { return m_pages.value(page); }
    SidebarRow* sidebarButton(SidebarPage page) const { return m_rows.value(page); }
    QWidget* sidebarColumn() const { return m_sidebar; }

private:
    QWidget* makeSidebar();
    QWidget* makeLogoHeader();
    SidebarRow* makeRow(SidebarPage page, QWidget* parent);
    QWidget* makeVersion();

    SidebarPage m_selectedPage;
    QList<SidebarPage> m_mainPages;
    PageFactory m_makePage;
    QWidget* m_sidebar = nullptr;
    QStackedWidget* m_detail = nullptr;
    QMap<SidebarPage, SidebarRow*> m_rows;
    QMap<SidebarPage, QWidget*> m_pages;
};
