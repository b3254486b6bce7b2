#pragma once

#include <QList>
#include <QString>

#include <optional>

// The pages of the main window, in sidebar order: the five of the upper list, then the two bottom buttons.
enum class SidebarPage { home, dictionary, snippets, mode, notes, account, settings };

namespace SidebarPages {

// Every page in declaration order.
const QList<SidebarPage>& allCases();
// The upper list; account and settings are the fixed bottom buttons.
const QList<SidebarPage>& mainPages();
// The title, which is also the page's identity: "Home", "Dictionary", ...
QString rawValue(SidebarPage page);
// The page with this title, exactly as written (case counts); nullopt for any other text.
std::optional<SidebarPage> fromRawValue(const QString& rawValue);
// The symbol of the page's row.
QString icon(SidebarPage page);

} // namespace SidebarPages
