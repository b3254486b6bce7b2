#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QString>

#include <functional>

class CircleIconButton;
class ListPageHeader;
class QWidget;
class SearchField;
class Settings;
class SyncManager;

// Pieces of the Dictionary and Snippets pages, which are built alike. Main thread unless stated.
namespace ListParts {

// What either page is built with.
struct PageCollaborators
{
    Settings& settings;
    SyncManager& sync;
    std::function<bool()> isLoggedIn; // AuthManager::isLoggedIn, read on showing and after each save
    QLocale locale = QLocale::system(); // of the list's order and search
};

// Shows the header's indicator exactly while `sync` runs, and calls `reload` at each new sync date while
// `page` is visible.
void followSync(QWidget* page, SyncManager& sync, ListPageHeader* header, std::function<void()> reload);
// Shows or hides the search field. One that goes away takes its text along (without telling its
// listeners): a search the user can no longer see or change must not keep hiding entries.
void showSearchField(SearchField* field, bool shown);

// A row's small round button: `symbol` at 10 px in Palette::textSecondary on a 22 x 22 circle of
// Palette::mutedFill.
CircleIconButton* rowButton(const QString& symbol, const QString& accessibleName, QWidget* parent = nullptr);

// From any thread: on the main thread's next turn, `reload(*page)` when the page still exists then.
template <class Page, class Reload> void reloadOnMain(const QPointer<Page>& page, Reload reload)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [page, reload] {
            if (page)
                reload(*page);
        },
        Qt::QueuedConnection);
}

} // namespace ListParts
