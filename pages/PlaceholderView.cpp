#include "pages/PlaceholderView.h"

#include "ui/Capsule.h"
#include "ui/ClampedText.h"
#include "ui/Fonts.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PlaceholderView::PlaceholderView(const QString& icon, const QString& title, const QString& description, QWidget* parent)
    : QWidget(parent)
    , icon(icon)
    , title(title)
    , description(description)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->addStretch(1);
    layout->addWidget(PageParts::symbol(icon, 48, PageParts::faded(Palette::accent(), 0.25), this), 0,
                      Qt::AlignHCenter);
    layout->addWidget(PageParts::label(title, Fonts::text(20, QFont::DemiBold), Palette::textPrimary(), this), 0,
                      Qt::AlignHCenter);
    auto* text = new ClampedText(description, Fonts::text(14), Palette::textSecondary(), 0, this);
    text->setAlignment(Qt::AlignHCenter);
    text->setPreferredWidth(300);
    text->setMaximumWidth(300);
    layout->addWidget(text, 0, Qt::AlignHCenter);

    auto* badgeRow = new QWidget(this);
    auto* badgeLayout = new QHBoxLayout(badgeRow);
    badgeLayout->setContentsMargins(0, 4, 0, 0); // extra space above the badge
    auto* badge = new Capsule(Palette::accentLight(), 14, 6, badgeRow);
    badge->body()->addWidget(
        PageParts::label(u"Coming Soon"_s, Fonts::text(12, QFont::DemiBold), Palette::accent(), badge));
    badgeLayout->addWidget(badge);
    layout->addWidget(badgeRow, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}
