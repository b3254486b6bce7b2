#include "shell/SidebarPage.h"

namespace {

struct PageRow
{
    SidebarPage page;
    const char* title;
    const char* icon;
};

constexpr PageRow rows[] = {
    {SidebarPage::home, "Home", "house"},
    {SidebarPage::dictionary, "Dictionary", "book"},
    {SidebarPage::snippets, "Snippets", "text.quote"},
    {SidebarPage::mode, "Mode", "textformat"},
    {SidebarPage::notes, "Notes", "note.text"},
    {SidebarPage::account, "Account", "person.circle"},
    {SidebarPage::settings, "Settings", "gearshape"},
};

const PageRow& rowOf(SidebarPage page)
{
    return rows[static_cast<int>(page)];
}

} // namespace

namespace SidebarPages {

const QList<SidebarPage>& allCases()
{
    static const QList<SidebarPage> pages = [] {
        QList<SidebarPage> all;
        for (const PageRow& row : rows)
            all.append(row.page);
        return all;
    }();
    return pages;
}

const QList<SidebarPage>& mainPages()
{
    static const QList<SidebarPage> pages{SidebarPage::home, SidebarPage::dictionary, SidebarPage::snippets,
                                          SidebarPage::mode, SidebarPage::notes};
    return pages;
}

QString rawValue(SidebarPage page)
{
    return QString::fromLatin1(rowOf(page).title);
}

std::optional<SidebarPage> fromRawValue(const QString& rawValue)
{
    for (const PageRow& row : rows) {
        if (rawValue == QLatin1String(row.title))
            return row.page;
    }
    return std::nullopt;
}

QString icon(SidebarPage page)
{
    return QString::fromLatin1(rowOf(page).icon);
}

} // namespace SidebarPages
