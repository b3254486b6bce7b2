#include "pages/ListParts.h"

#include "account/SyncManager.h"
#include "pages/ListPageHeader.h"
#include "ui/CircleIconButton.h"
#include "ui/Palette.h"
#include "ui/SearchField.h"

#include <QLineEdit>

namespace ListParts {

void followSync(QWidget* page, SyncManager& sync, ListPageHeader* header, std::function<void()> reload)
{
    header->setSyncing(sync.isSyncing());
    QObject::connect(&sync, &SyncManager::isSyncingChanged, header, &ListPageHeader::setSyncing);
    QObject::connect(&sync, &SyncManager::lastSyncDateChanged, page, [page, reload = std::move(reload)] {
        if (page->isVisible())
            reload();
    });
}

void showSearchField(SearchField* field, bool shown)
{
    if (!shown && !field->lineEdit()->text().isEmpty()) {
        const QSignalBlocker quiet(field->lineEdit());
        field->lineEdit()->clear();
    }
    field->setVisible(shown);
}

CircleIconButton* rowButton(const QString& symbol, const QString& accessibleName, QWidget* parent)
{
    auto* button = new CircleIconButton({symbol, 10, 22, Palette::textSecondary(), Palette::mutedFill()}, parent);
    button->setDescription(accessibleName);
    return button;
}

} // namespace ListParts
