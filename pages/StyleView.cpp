#include "pages/StyleView.h"

#include "engine/ProcessingMode.h"
#include "pages/ModeEditorSheet.h"
#include "ui/Capsule.h"
#include "ui/Card.h"
#include "ui/CircleIconButton.h"
#include "ui/ClampedText.h"
#include "ui/FieldBox.h"
#include "ui/Fonts.h"
#include "ui/IconTile.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"
#include "ui/PlainButton.h"
#include "ui/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using PageParts::faded;

namespace {

constexpr int rowDividerInset = 52;

QWidget* aiBadge(QWidget* parent)
{
    auto* badge = new Capsule(Palette::accentLight(), 5, 1, parent);
    badge->body()->addWidget(PageParts::label(u"AI"_s, Fonts::text(9, QFont::Bold), Palette::accent(), badge));
    return badge;
}

QLabel* sectionHeader(const QString& text, QWidget* parent)
{
    return PageParts::label(text, Fonts::text(12, QFont::DemiBold), Palette::textSecondary(), parent);
}

// The face of a mode row: tile, name (with the badge), second line, and the checkmark when selected.
QHBoxLayout* modeFace(const QString& icon, const QString& name, bool badge, QWidget* secondLine, bool selected,
                      QWidget* parent)
{
    auto* face = new QHBoxLayout();
    face->setSpacing(12);
    auto* tile = new IconTile({icon, 28, 16}, parent);
    tile->setSelected(selected);
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    tile->setFocusPolicy(Qt::NoFocus);
    face->addWidget(tile);

    auto* text = new QVBoxLayout();
    text->setSpacing(2);
    auto* title = new QHBoxLayout();
    title->setSpacing(6);
    title->addWidget(new ClampedText(name, Fonts::text(14, QFont::Medium), Palette::textPrimary(), 1, parent));
    if (badge)
        title->addWidget(aiBadge(parent));
    title->addStretch(1);
    text->addLayout(title);
    text->addWidget(secondLine);
    face->addLayout(text, 1);
    if (selected)
        face->addWidget(PageParts::symbol(u"checkmark"_s, 12, Palette::accent(), parent));
    return face;
}

} // namespace

StyleView::StyleView(Settings& settings, QWidget* parent)
    : QWidget(parent)
    , m_model(settings)
{
    m_page = PageParts::pageColumn(this, 20);
    QWidget* content = m_page->parentWidget();
    m_page->addWidget(PageParts::pageTitle(u"Mode"_s, content));
    m_page->addWidget(new ClampedText(u"Choose how Vumo processes your dictated text. Modes with AI processing use "
                                      u"GPT to refine the output."_s,
                                      Fonts::text(13), Palette::textSecondary(), 0, content));
    m_page->addStretch(1);
    render();
}

void StyleView::handleAppear()
{
    m_model.handleAppear();
    render();
}

void StyleView::selectBuiltInMode(const QString& id)
{
    m_model.selectBuiltInMode(id);
    render();
}

void StyleView::selectCustomMode(const CustomMode& mode)
{
    m_model.selectCustomMode(mode);
    render();
}

void StyleView::saveSmartFormatting(bool on)
{
    m_model.saveSmartFormatting(on);
    render();
}

void StyleView::showAddModeSheet()
{
    present(std::nullopt);
}

void StyleView::editCustomMode(const CustomMode& mode)
{
    present(mode);
}

void StyleView::addCustomMode(const CustomMode& mode)
{
    m_model.addCustomMode(mode);
    render();
}

void StyleView::updateCustomMode(const CustomMode& mode)
{
    m_model.updateCustomMode(mode);
    render();
}

void StyleView::deleteCustomMode(const CustomMode& mode)
{
    m_model.deleteCustomMode(mode);
    render();
}

ModeEditorSheet* StyleView::presentedSheet() const
{
    return m_sheet;
}

void StyleView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    handleAppear();
}

void StyleView::present(std::optional<CustomMode> mode)
{
    if (m_sheet)
        return;
    const bool editing = mode.has_value();
    m_sheet = new ModeEditorSheet(
        std::move(mode),
        [this, editing](const CustomMode& finished) {
            if (editing)
                updateCustomMode(finished);
            else
                addCustomMode(finished);
        },
        this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
}

void StyleView::render()
{
    auto* sections = new QWidget(m_page->parentWidget());
    QVBoxLayout* layout = PageParts::verticalStack(sections, 20);
    layout->addWidget(makeSmartFormattingCard());
    layout->addWidget(makeActiveModeCard());
    layout->addWidget(makeBuiltInSection());
    layout->addWidget(makeCustomSection());
    PageParts::replaceSection(m_page, m_sections, sections);
}

QWidget* StyleView::makeSmartFormattingCard()
{
    auto* card = new Card(12, 14);
    auto* row = new QHBoxLayout();
    auto* text = new QVBoxLayout();
    text->setSpacing(2);
    text->addWidget(
        PageParts::label(u"Smart Formatting"_s, Fonts::text(14, QFont::DemiBold), Palette::textPrimary(), card));
    text->addWidget(PageParts::label(u"Use AI to process text with the selected mode"_s, Fonts::text(12),
                                     Palette::textSecondary(), card));
    row->addLayout(text);
    row->addStretch(1);
    auto* toggle = new ToggleSwitch(card);
    toggle->setAccessibleName(u"Smart Formatting"_s);
    toggle->setChecked(m_model.smartFormatting());
    connect(toggle, &QAbstractButton::toggled, this, &StyleView::saveSmartFormatting);
    row->addWidget(toggle);
    card->body()->addLayout(row);
    return card;
}

QWidget* StyleView::makeActiveModeCard()
{
    // A rounded rectangle tinted with the success colour.
    auto* card = new FieldBox({faded(Palette::success(), 0.08), faded(Palette::success(), 0.2), 12, 14});
    QHBoxLayout* row = card->body();
    row->setSpacing(12);
    row->addWidget(PageParts::symbol(u"checkmark.circle.fill"_s, 18, Palette::success(), card));
    auto* text = new QVBoxLayout();
    text->setSpacing(2);
    text->addWidget(PageParts::label(u"Active: "_s + m_model.activeModeName(), Fonts::text(14, QFont::DemiBold),
                                     Palette::textPrimary(), card));
    text->addWidget(PageParts::label(m_model.smartFormatting() ? u"AI processing enabled"_s : u"Base cleanup only"_s,
                                     Fonts::text(12), Palette::textSecondary(), card));
    row->addLayout(text);
    row->addStretch(1);
    return card;
}

QWidget* StyleView::makeBuiltInSection()
{
    auto* section = new QWidget();
    QVBoxLayout* layout = PageParts::verticalStack(section, 8);
    layout->addWidget(sectionHeader(u"BUILT-IN MODES"_s, section));
    layout->addWidget(PageParts::rowCard(
        ProcessingMode::builtInModes(), rowDividerInset,
        [this](const ProcessingMode& mode, QWidget* parent) { return makeBuiltInRow(mode, parent); }, section));
    return section;
}

QWidget* StyleView::makeBuiltInRow(const ProcessingMode& mode, QWidget* parent)
{
    const bool selected = mode.id == m_model.selectedModeId();
    QLabel* description = PageParts::label(mode.description, Fonts::text(12), Palette::textSecondary());
    QHBoxLayout* face = modeFace(mode.icon, mode.name, !mode.systemPrompt.isEmpty(), description, selected, parent);
    face->setContentsMargins(14, 10, 14, 10);
    auto* row = new PlainButton(face, parent);
    row->setAccessibleName(mode.name);
    row->setProperty("modeId", mode.id);
    const QString id = mode.id;
    connect(row, &QAbstractButton::clicked, this, [this, id] { selectBuiltInMode(id); });
    return row;
}

QWidget* StyleView::makeCustomSection()
{
    auto* section = new QWidget();
    QVBoxLayout* layout = PageParts::verticalStack(section, 8);

    auto* header = new QHBoxLayout();
    header->addWidget(sectionHeader(u"CUSTOM MODES"_s, section));
    header->addStretch(1);
    QHBoxLayout* newFace = PageParts::horizontalStack(nullptr, 4);
    auto* newButton = new PlainButton(newFace, section);
    newFace->addWidget(PageParts::symbol(u"plus"_s, 11, Palette::accent(), newButton));
    newFace->addWidget(PageParts::label(u"New"_s, Fonts::text(12, QFont::DemiBold), Palette::accent(), newButton));
    newButton->setAccessibleName(u"New"_s);
    connect(newButton, &QAbstractButton::clicked, this, &StyleView::showAddModeSheet);
    header->addWidget(newButton);
    layout->addLayout(header);

    const QList<CustomMode>& modes = m_model.customModes();
    Card* card = PageParts::rowCard(
        modes, rowDividerInset, [this](const CustomMode& mode, QWidget* parent) { return makeCustomRow(mode, parent); },
        section);
    if (modes.isEmpty())
        card->body()->addWidget(PageParts::emptyRowsState(u"wand.and.stars"_s, u"No custom modes yet"_s,
                                                          u"Create a mode with your own AI prompt"_s, 24, card));
    layout->addWidget(card);
    return section;
}

QWidget* StyleView::makeCustomRow(const CustomMode& mode, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setProperty("modeId", mode.id);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(12);

    auto* preview = new ClampedText(StyleViewModel::promptPreview(mode.systemPrompt), Fonts::text(12),
                                    Palette::textSecondary(), 1);
    QHBoxLayout* face = modeFace(mode.icon, mode.name, true, preview, mode.id == m_model.selectedModeId(), row);
    face->setContentsMargins(0, 0, 0, 0);
    auto* select = new PlainButton(face, row);
    select->setAccessibleName(mode.name);
    connect(select, &QAbstractButton::clicked, this, [this, mode] { selectCustomMode(mode); });
    layout->addWidget(select, 1);

    CircleIconButton* edit = circleIconLabel(u"pencil"_s, 11, row);
    edit->setDescription(u"Edit"_s);
    connect(edit, &QAbstractButton::clicked, this, [this, mode] { editCustomMode(mode); });
    layout->addWidget(edit);
    CircleIconButton* remove = circleIconLabel(u"xmark"_s, 10, row);
    remove->setDescription(u"Delete"_s);
    connect(remove, &QAbstractButton::clicked, this, [this, mode] { deleteCustomMode(mode); });
    layout->addWidget(remove);
    return row;
}
