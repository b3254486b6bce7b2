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
#include "ui/RowCard.h"
#include "ui/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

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
    QLabel* mark = PageParts::symbol(u"checkmark"_s, 12, Palette::accent(), parent);
    mark->setObjectName(u"selectedMark"_s);
    mark->setVisible(selected);
    face->addWidget(mark);
    return face;
}

// Marks a row made by modeFace as the selected mode's, or not.
void showSelected(QWidget* row, bool selected)
{
    row->findChild<IconTile*>()->setSelected(selected);
    row->findChild<QLabel*>(u"selectedMark"_s)->setVisible(selected);
}

} // namespace

StyleView::StyleView(Settings& settings, QWidget* parent)
    : QWidget(parent)
    , m_model(settings)
{
    QVBoxLayout* page = PageParts::pageColumn(this, 20);
    QWidget* content = page->parentWidget();
    page->addWidget(PageParts::pageTitle(u"Mode"_s, content));
    page->addWidget(new ClampedText(u"Choose how Vumo processes your dictated text. Modes with AI processing use "
                                    u"GPT to refine the output."_s,
                                    Fonts::text(13), Palette::textSecondary(), 0, content));
    page->addWidget(makeSmartFormattingCard());
    page->addWidget(makeActiveModeCard());
    page->addWidget(makeBuiltInSection());
    page->addWidget(makeCustomSection());
    page->addStretch(1);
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
    if (!event->spontaneous()) // a window restored from the taskbar is no new showing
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
    if (m_smartFormatting->isChecked() != m_model.smartFormatting()) {
        const QSignalBlocker quiet(m_smartFormatting); // a value read from the store is no user's change
        m_smartFormatting->setChecked(m_model.smartFormatting());
    }
    m_activeName->setText(u"Active: "_s + m_model.activeModeName());
    m_activeDetail->setText(m_model.smartFormatting() ? u"AI processing enabled"_s : u"Base cleanup only"_s);
    if (m_model.customModes() != m_keyedModes)
        rekeyCustomRows();
    // Rows are made marked as they should be; only those of the old and the new selection change.
    const QString& selected = m_model.selectedModeId();
    if (selected == m_markedModeId)
        return;
    for (RowCard* card : {m_builtInRows, m_customRows}) {
        for (QWidget* row : card->rows()) {
            const QString id = row->property("modeId").toString();
            if (id == selected || id == m_markedModeId)
                showSelected(row, id == selected);
        }
    }
    m_markedModeId = selected;
}

void StyleView::rekeyCustomRows()
{
    m_keyedModes = m_model.customModes();
    QStringList contents;
    for (const CustomMode& mode : std::as_const(m_keyedModes))
        contents.append(mode.id + QChar(0) + mode.name + QChar(0) + mode.systemPrompt + QChar(0) + mode.icon);
    const QStringList keys = RowStack::uniqueKeys(contents);
    m_modeOfKey.clear();
    for (qsizetype i = 0; i < keys.size(); ++i)
        m_modeOfKey.insert(keys.at(i), m_keyedModes.at(i));
    m_customRows->setKeys(keys);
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
    m_smartFormatting = new ToggleSwitch(card);
    m_smartFormatting->setAccessibleName(u"Smart Formatting"_s);
    m_smartFormatting->setChecked(m_model.smartFormatting());
    connect(m_smartFormatting, &QAbstractButton::toggled, this, &StyleView::saveSmartFormatting);
    row->addWidget(m_smartFormatting);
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
    m_activeName = PageParts::label(QString(), Fonts::text(14, QFont::DemiBold), Palette::textPrimary(), card);
    text->addWidget(m_activeName);
    m_activeDetail = PageParts::label(QString(), Fonts::text(12), Palette::textSecondary(), card);
    text->addWidget(m_activeDetail);
    row->addLayout(text);
    row->addStretch(1);
    return card;
}

QWidget* StyleView::makeBuiltInSection()
{
    auto* section = new QWidget();
    QVBoxLayout* layout = PageParts::verticalStack(section, 8);
    layout->addWidget(sectionHeader(u"BUILT-IN MODES"_s, section));
    m_builtInRows = new RowCard(
        rowDividerInset,
        [this](const QString& id, QWidget* parent) {
            const auto& modes = ProcessingMode::builtInModes();
            return makeBuiltInRow(
                *std::find_if(modes.begin(), modes.end(), [&](const ProcessingMode& mode) { return mode.id == id; }),
                parent);
        },
        section);
    QStringList ids;
    for (const ProcessingMode& mode : ProcessingMode::builtInModes())
        ids.append(mode.id);
    m_builtInRows->setKeys(ids);
    layout->addWidget(m_builtInRows);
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

    m_customRows = new RowCard(
        rowDividerInset,
        [this](const QString& key, QWidget* parent) { return makeCustomRow(m_modeOfKey.value(key), parent); },
        section);
    m_customRows->setEmptyState(PageParts::emptyRowsState(u"wand.and.stars"_s, u"No custom modes yet"_s,
                                                          u"Create a mode with your own AI prompt"_s, 24));
    layout->addWidget(m_customRows);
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
