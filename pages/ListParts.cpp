#include "pages/ListParts.h"

#include "app/shell/Fonts.h"
#include "app/shell/Palette.h"
#include "pages/CircleIconButton.h"
#include "pages/PageParts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ListParts {

QWidget* emptyState(const QString& symbol, const QString& text, QWidget* parent)
{
    auto* state = new QWidget(parent);
    auto* layout = new QVBoxLayout(state);
    layout->setContentsMargins(0, 30, 0, 30);
    layout->setSpacing(8);
    layout->addWidget(PageParts::symbol(symbol, 28, PageParts::faded(Palette::accent(), 0.3), state), 0,
                      Qt::AlignHCenter);
    layout->addWidget(PageParts::label(text, Fonts::text(14), Palette::textSecondary(), state), 0, Qt::AlignHCenter);
    return state;
}

CircleIconButton* rowButton(const QString& symbol, const QString& accessibleName, QWidget* parent)
{
    auto* button = new CircleIconButton({symbol, 10, 22, Palette::textSecondary(), Palette::mutedFill()}, parent);
    button->setAccessibleName(accessibleName);
    return button;
}

} // namespace ListParts
