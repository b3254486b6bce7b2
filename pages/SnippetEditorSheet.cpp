#include "pages/SnippetEditorSheet.h"

#include "engine/HorizontalTrim.h"
#include "pages/EditorFooter.h"
#include "pages/SnippetsViewModel.h"
#include "ui/Alert.h"
#include "ui/DialogFlags.h"
#include "ui/FieldBox.h"
#include "ui/Fonts.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The expansion editor asks for no more than its minimum height: the sheet's height follows its content.
class ExpansionEditor final : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

    QSize sizeHint() const override
    {
        return {QPlainTextEdit::sizeHint().width(), SnippetEditorSheet::minimumExpansionHeight};
    }
};

// A caption over `field` in its box; `stretch`: the share of extra height the group takes.
void addGroup(QVBoxLayout* sheet, const QString& caption, QWidget* field, int padding, int stretch, QWidget* parent)
{
    auto* layout = new QVBoxLayout();
    layout->setSpacing(6);
    layout->addWidget(PageParts::label(caption, Fonts::text(12, QFont::Medium), Palette::textSecondary(), parent));
    // Outlined so the field can be seen on the sheet: the muted outline alone stood out 1.07:1.
    const FieldBox::Look look{Palette::pageBackground(), Palette::controlBoundary(), 10, padding};
    layout->addWidget(FieldBox::around(field, look, parent), stretch);
    sheet->addLayout(layout, stretch);
}

} // namespace

SnippetEditorSheet::SnippetEditorSheet(std::optional<SnippetEntry> snippet, QList<SnippetEntry> existingSnippets,
                                       OnSave onSave, QWidget* parent)
    : QDialog(parent, DialogFlags::closeOnly)
    , snippet(std::move(snippet))
    , existingSnippets(std::move(existingSnippets))
    , m_onSave(std::move(onSave))
{
    const QString title = this->snippet ? u"Edit Snippet"_s : u"Add Snippet"_s;
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(sheetWidth);
    QVBoxLayout* layout = PageParts::verticalStack(this, 20);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(PageParts::label(title, Fonts::rounded(18), Palette::textPrimary(), this));

    m_trigger = new QLineEdit();
    m_trigger->setFrame(false);
    m_trigger->setFont(Fonts::text(14));
    fitToOneLine(m_trigger);
    m_trigger->setPlaceholderText(u"e.g. \"my email address\""_s);
    m_trigger->setAccessibleName(u"When I say..."_s);
    connect(m_trigger, &QLineEdit::textChanged, this, &SnippetEditorSheet::updateValidity);
    addGroup(layout, u"When I say..."_s, m_trigger, 10, 0, this);

    m_expansion = new ExpansionEditor();
    m_expansion->setFont(Fonts::text(14));
    m_expansion->setMinimumHeight(minimumExpansionHeight);
    m_expansion->document()->setDocumentMargin(0);
    m_expansion->setAccessibleName(u"Replace with..."_s);
    m_expansion->setTabChangesFocus(true);
    connect(m_expansion, &QPlainTextEdit::textChanged, this, &SnippetEditorSheet::updateValidity);
    connect(m_trigger, &QLineEdit::returnPressed, m_expansion, [this] { m_expansion->setFocus(Qt::TabFocusReason); });
    addGroup(layout, u"Replace with..."_s, m_expansion, 6, 1, this);

    layout->addWidget(makeFooter());
    updateValidity();
}

QString SnippetEditorSheet::trigger() const
{
    return m_trigger->text();
}

QString SnippetEditorSheet::expansion() const
{
    return m_expansion->toPlainText();
}

void SnippetEditorSheet::prefill()
{
    if (!snippet)
        return;
    m_trigger->setText(snippet->trigger);
    m_expansion->setPlainText(snippet->expansion);
}

bool SnippetEditorSheet::isValid() const
{
    return isValid(trigger(), expansion());
}

void SnippetEditorSheet::save()
{
    if (!isValid())
        return;
    const QString trimmedTrigger = horizontallyTrimmed(trigger());
    if (std::any_of(existingSnippets.cbegin(), existingSnippets.cend(),
                    [&](const SnippetEntry& existing) { return isDuplicateTrigger(existing); })) {
        showDuplicateAlert(trimmedTrigger);
        return;
    }
    if (m_onSave)
        m_onSave(trimmedTrigger, horizontallyTrimmed(expansion()));
    accept();
}

void SnippetEditorSheet::cancel()
{
    reject();
}

bool SnippetEditorSheet::isDuplicateTrigger(const SnippetEntry& existing) const
{
    return isDuplicateTrigger(trigger(), existing, snippet ? std::optional<QString>(snippet->id) : std::nullopt);
}

bool SnippetEditorSheet::isValid(const QString& trigger, const QString& expansion)
{
    return EditorFooter::allFilledIn({trigger, expansion});
}

bool SnippetEditorSheet::isDuplicateTrigger(const QString& trigger, const SnippetEntry& existing,
                                            const std::optional<QString>& editingId)
{
    if (editingId && existing.id == *editingId)
        return false;
    return SnippetsViewModel::triggerKey(existing.trigger) == SnippetsViewModel::triggerKey(trigger);
}

QString SnippetEditorSheet::duplicateMessage(const QString& trimmedTrigger)
{
    return u"A snippet with trigger \""_s + trimmedTrigger + u"\" already exists."_s;
}

void SnippetEditorSheet::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        prefill();
    QDialog::showEvent(event);
    m_trigger->setFocus();
    m_trigger->end(false); // the cursor after the text, none of it selected for a first keystroke to replace
}

QWidget* SnippetEditorSheet::makeFooter()
{
    EditorFooter::Looks looks;
    looks.cancel.fill = looks.cancel.disabledFill = Palette::mutedFill();
    looks.cancel.textColour = Palette::textSecondary();
    looks.cancel.font = Fonts::text(13);
    looks.save = RoundedButton::accentLook(Fonts::text(13));
    m_footer = new EditorFooter(snippet ? u"Save"_s : u"Add"_s, looks, this);
    connect(m_footer, &EditorFooter::cancelClicked, this, &SnippetEditorSheet::cancel);
    connect(m_footer, &EditorFooter::saveClicked, this, &SnippetEditorSheet::save);
    return m_footer;
}

void SnippetEditorSheet::updateValidity()
{
    if (m_footer && m_trigger && m_expansion)
        m_footer->setFilledIn({trigger(), expansion()});
}

void SnippetEditorSheet::showDuplicateAlert(const QString& trimmedTrigger)
{
    if (m_alert)
        return;
    m_alert = openAlert(u"Duplicate Trigger"_s, duplicateMessage(trimmedTrigger), this);
}
