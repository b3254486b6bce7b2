#include "pages/ModeEditorSheet.h"

#include "engine/HorizontalTrim.h"
#include "engine/UpperCaseUuid.h"
#include "pages/EditorFooter.h"
#include "ui/CircleIconButton.h"
#include "ui/DialogFlags.h"
#include "ui/FieldBox.h"
#include "ui/Fonts.h"
#include "ui/IconTile.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using PageParts::faded;

namespace {

// The rounded, lightly filled box behind the editor's text fields.
FieldBox* fieldBox(QWidget* field, int padding, QWidget* parent)
{
    // Outlined so the field can be seen on the sheet: the muted outline alone stood out 1.07:1.
    return FieldBox::around(field, {faded(Palette::mutedFill(), 0.5), Palette::controlBoundary(), 10, padding}, parent);
}

QVBoxLayout* group(QVBoxLayout* form, const QString& caption, QWidget* parent)
{
    auto* layout = new QVBoxLayout();
    layout->setSpacing(6);
    layout->addWidget(PageParts::label(caption, Fonts::text(12, QFont::DemiBold), Palette::textSecondary(), parent));
    form->addLayout(layout);
    return layout;
}

} // namespace

const QStringList& ModeEditorSheet::iconOptions()
{
    static const QStringList options{
        u"sparkles"_s,           u"wand.and.stars"_s,     u"text.bubble"_s,   u"character.textbox"_s,
        u"pencil.and.outline"_s, u"brain.head.profile"_s, u"globe"_s,         u"envelope"_s,
        u"bubble.left"_s,        u"quote.bubble"_s,       u"doc.plaintext"_s, u"lightbulb"_s,
    };
    return options;
}

ModeEditorSheet::ModeEditorSheet(std::optional<CustomMode> mode, OnSave onSave, QWidget* parent)
    : QDialog(parent, DialogFlags::closeOnly)
    , mode(std::move(mode))
    , m_onSave(std::move(onSave))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(this->mode ? u"Edit Mode"_s : u"New Custom Mode"_s);
    setFixedSize(480, 460);
    QVBoxLayout* layout = PageParts::verticalStack(this, 0);
    layout->addWidget(makeHeader());
    layout->addWidget(PageParts::divider(0, this));
    layout->addWidget(makeForm(), 1);
    layout->addWidget(PageParts::divider(0, this));
    layout->addWidget(makeFooter());
    updateValidity();
}

QString ModeEditorSheet::name() const
{
    return m_name->text();
}

QString ModeEditorSheet::systemPrompt() const
{
    return m_systemPrompt->toPlainText();
}

void ModeEditorSheet::prefill()
{
    if (!mode)
        return;
    m_name->setText(mode->name);
    m_systemPrompt->setPlainText(mode->systemPrompt);
    selectIcon(mode->icon);
}

bool ModeEditorSheet::isValid() const
{
    return isValid(name(), systemPrompt());
}

void ModeEditorSheet::selectIcon(const QString& name)
{
    m_selectedIcon = name;
    for (IconTile* tile : m_tiles)
        tile->setSelected(tile->symbol() == name);
}

void ModeEditorSheet::save()
{
    if (!isValid())
        return;
    if (m_onSave)
        m_onSave(finishedMode(mode, name(), systemPrompt(), m_selectedIcon));
    accept();
}

void ModeEditorSheet::cancel()
{
    reject();
}

bool ModeEditorSheet::isValid(const QString& name, const QString& systemPrompt)
{
    return EditorFooter::allFilledIn({name, systemPrompt});
}

CustomMode ModeEditorSheet::finishedMode(const std::optional<CustomMode>& mode, const QString& name,
                                         const QString& systemPrompt, const QString& icon)
{
    const QString id = mode ? mode->id : newUpperCaseUuid();
    return {id, horizontallyTrimmed(name), horizontallyTrimmed(systemPrompt), icon};
}

void ModeEditorSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) // a window restored from the taskbar keeps what the user typed, and the focus
        return;
    prefill();
    m_name->setFocus();
}

QWidget* ModeEditorSheet::makeHeader()
{
    auto* header = new QWidget(this);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(PageParts::label(mode ? u"Edit Mode"_s : u"New Custom Mode"_s, Fonts::text(16, QFont::DemiBold),
                                       Palette::textPrimary(), header));
    layout->addStretch(1);
    CircleIconButton* close = circleIconLabel(u"xmark"_s, 11, header);
    close->setDescription(u"Close"_s);
    connect(close, &QAbstractButton::clicked, this, &ModeEditorSheet::cancel);
    layout->addWidget(close);
    return header;
}

QWidget* ModeEditorSheet::makeForm()
{
    auto* content = new QWidget();
    auto* form = new QVBoxLayout(content);
    form->setContentsMargins(20, 20, 20, 20);
    form->setSpacing(16);

    m_name = new QLineEdit();
    m_name->setFrame(false);
    m_name->setFont(Fonts::text(14));
    m_name->setPlaceholderText(u"e.g. Email Writer"_s);
    connect(m_name, &QLineEdit::textChanged, this, &ModeEditorSheet::updateValidity);
    group(form, u"Name"_s, content)->addWidget(fieldBox(m_name, 10, content));

    // Twelve 32 px tiles need 472 px with 8 px gaps; the form has 440 at most, so the gaps share what
    // is left evenly (about 5 px) and every tile stays whole.
    auto* tiles = new QHBoxLayout();
    tiles->setSpacing(0);
    for (const QString& icon : iconOptions()) {
        if (!m_tiles.isEmpty())
            tiles->addStretch(1);
        auto* tile = new IconTile({icon, 32, 14, true}, content);
        connect(tile, &QAbstractButton::clicked, this, [this, icon] { selectIcon(icon); });
        m_tiles.append(tile);
        tiles->addWidget(tile);
    }
    group(form, u"Icon"_s, content)->addLayout(tiles);
    selectIcon(m_selectedIcon);

    m_systemPrompt = new QPlainTextEdit();
    m_systemPrompt->setFont(Fonts::text(13));
    m_systemPrompt->setMinimumHeight(120);
    m_systemPrompt->document()->setDocumentMargin(0);
    m_systemPrompt->setTabChangesFocus(true);
    connect(m_systemPrompt, &QPlainTextEdit::textChanged, this, &ModeEditorSheet::updateValidity);
    QVBoxLayout* prompt = group(form, u"System Prompt"_s, content);
    prompt->addWidget(fieldBox(m_systemPrompt, 8, content));
    prompt->addWidget(PageParts::label(u"Describe how the AI should process your dictated text."_s, Fonts::text(11),
                                       faded(Palette::textSecondary(), 0.7), content));
    form->addStretch(1);
    return PageParts::verticalScroll(content, this);
}

QWidget* ModeEditorSheet::makeFooter()
{
    EditorFooter::Looks looks;
    looks.cancel.fill = looks.cancel.disabledFill = Qt::transparent;
    looks.cancel.textColour = Palette::textSecondary();
    looks.cancel.font = Fonts::text(13, QFont::Medium);
    looks.cancel.radius = 8;
    looks.cancel.verticalPadding = 8;
    looks.save = RoundedButton::accentLook(Fonts::text(13, QFont::DemiBold));
    looks.save.radius = 8;
    looks.save.horizontalPadding = 20;
    looks.save.verticalPadding = 8;
    auto* footer = new EditorFooter(mode ? u"Save"_s : u"Create"_s, looks, this);
    footer->setContentsMargins(20, 20, 20, 20);
    connect(footer, &EditorFooter::cancelClicked, this, &ModeEditorSheet::cancel);
    connect(footer, &EditorFooter::saveClicked, this, &ModeEditorSheet::save);
    m_footer = footer;
    return footer;
}

void ModeEditorSheet::updateValidity()
{
    if (m_footer && m_name && m_systemPrompt)
        m_footer->setFilledIn({name(), systemPrompt()});
}
