#include "shell/MainWindowView.h"

#include "pages/SettingsView.h"
#include "shell/SidebarRow.h"
#include "ui/Fonts.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The sidebar's divider: a hairline at half opacity, 12 px in from either side.
class SidebarDivider final : public QWidget
{
public:
    explicit SidebarDivider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect().adjusted(12, 0, -12, 0), PageParts::faded(Palette::separator(), 0.5));
    }
};

} // namespace

MainWindowView::MainWindowView(SidebarPage selectedPage, QList<SidebarPage> mainPages, PageFactory makePage,
                               QWidget* parent)
    : QWidget(parent)
    , m_selectedPage(selectedPage)
    , m_mainPages(std::move(mainPages))
    , m_makePage(std::move(makePage))
{
    PageParts::fillBackground(this, Palette::pageBackground());
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    split->setHandleWidth(1);
    m_sidebar = makeSidebar();
    m_detail = new QStackedWidget(split);
    PageParts::fillBackground(m_detail, Palette::pageBackground());
    split->addWidget(m_sidebar);
    split->addWidget(m_detail);
    split->setStretchFactor(1, 1);
    split->setSizes({sidebarWidth, 700});

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    select(m_selectedPage);
}

void MainWindowView::select(SidebarPage page)
{
    if (page == m_selectedPage && m_pages.contains(page))
        return;
    m_selectedPage = page;
    for (auto row = m_rows.cbegin(); row != m_rows.cend(); ++row)
        row.value()->setSelected(row.key() == page);
    QWidget*& view = m_pages[page];
    if (!view) {
        view = m_makePage(page);
        view->setObjectName(SidebarPages::rawValue(page) + QStringLiteral("Page"));
        m_detail->addWidget(view);
    }
    m_detail->setCurrentWidget(view);
}

QWidget* MainWindowView::makeSidebar()
{
    auto* sidebar = new QWidget(this);
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setMinimumWidth(sidebarMinimumWidth);
    PageParts::fillBackground(sidebar, Palette::pageBackground());
    auto* stack = PageParts::verticalStack(sidebar, 0);
    stack->addWidget(makeLogoHeader());
    for (SidebarPage page : std::as_const(m_mainPages))
        stack->addWidget(makeRow(page, sidebar));
    stack->addStretch(1);
    stack->addWidget(new SidebarDivider(sidebar));
    stack->addSpacing(4);
    stack->addWidget(makeRow(SidebarPage::account, sidebar));
    stack->addWidget(makeRow(SidebarPage::settings, sidebar));
    stack->addWidget(makeVersion());
    return sidebar;
}

QWidget* MainWindowView::makeLogoHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 20, 16, 16);
    row->setSpacing(8);
    row->addWidget(PageParts::symbol(QStringLiteral("waveform.circle.fill"), 22, Palette::accent()), 0,
                   Qt::AlignVCenter);
    row->addWidget(PageParts::label(QStringLiteral("Vumo"), Fonts::rounded(20), Palette::textPrimary()), 0,
                   Qt::AlignVCenter);
    row->addStretch(1);
    return header;
}

SidebarRow* MainWindowView::makeRow(SidebarPage page, QWidget* parent)
{
    auto* row = new SidebarRow(page, parent);
    row->setSelected(page == m_selectedPage);
    connect(row, &SidebarRow::clicked, this, [this, page] { select(page); });
    m_rows.insert(page, row);
    return row;
}

QWidget* MainWindowView::makeVersion()
{
    // The one version the program has, as the Settings page's About card shows it.
    QLabel* version = PageParts::label(u'v' + SettingsView::versionText(), Fonts::text(10, QFont::Medium),
                                       Palette::textSecondary());
    version->setContentsMargins(20, 4, 20, 12);
    return version;
}
