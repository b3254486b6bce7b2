#include "pages/DictionaryView.h"

#include "account/SyncManager.h"
#include "engine/HorizontalTrim.h"
#include "engine/LocaleText.h"
#include "pages/LearnedWordsCard.h"
#include "pages/ListPageHeader.h"
#include "pages/ListParts.h"
#include "ui/CircleIconButton.h"
#include "ui/ClampedText.h"
#include "ui/FieldBox.h"
#include "ui/Fonts.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"
#include "ui/RoundedButton.h"
#include "ui/SearchField.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const ListPage::Look look{
    u"Dictionary"_s,
    u"Add custom words to improve transcription accuracy. These words are sent as hints to the transcription "
    u"engine."_s,
    u"Search words..."_s,
    u"book"_s,
    u"No custom words yet"_s,
    u" words"_s,
};

} // namespace

DictionaryView::DictionaryView(Collaborators with, QWidget* parent)
    : QWidget(parent)
    , m_with(std::move(with))
    , m_model({m_with.settings, m_with.isLoggedIn, [this] { m_with.sync.pushDictionary(); }, m_with.locale})
    , m_list(this, look, makeAddRow(), {},
             [this](const QString& key, QWidget* parent) { return makeWordRow(m_wordOfKey.value(key), parent); })
{
    QWidget* content = m_list.column()->parentWidget();
    connect(m_list.searchLineEdit(), &QLineEdit::textChanged, this, &DictionaryView::renderWordList);
    m_learnedSlot = new QWidget(content);
    PageParts::verticalStack(m_learnedSlot, 0);
    m_list.column()->addWidget(m_learnedSlot);
    m_list.column()->addStretch(1);
    ListParts::followSync(this, m_with.sync, m_list.header(), [this] { loadWords(); });
    render();
}

QString DictionaryView::newWord() const
{
    return m_addField->text();
}

void DictionaryView::loadWords()
{
    m_model.loadWords();
    render();
}

void DictionaryView::saveWords()
{
    m_model.saveWords();
}

void DictionaryView::addWord()
{
    if (m_model.addWord(newWord()) == DictionaryViewModel::AddResult::added)
        m_addField->clear();
    renderWordList(); // the list may have been read anew from the store, added or not
}

void DictionaryView::removeWord(const QString& word)
{
    m_model.removeWord(word);
    renderWordList();
}

void DictionaryView::refreshDictionary()
{
    loadWords();
    if (m_with.isLoggedIn && m_with.isLoggedIn())
        m_with.sync.pullDictionary(
            [page = QPointer<DictionaryView>(this)](bool succeeded) { dictionaryPullDidFinish(page, succeeded); });
}

void DictionaryView::dictionaryPullDidFinish(const QPointer<DictionaryView>& page, bool)
{
    ListParts::reloadOnMain(page, [](DictionaryView& view) { view.loadWords(); });
}

bool DictionaryView::showsSearchField() const
{
    return m_list.search()->isVisibleTo(this);
}

void DictionaryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous()) // a window restored from the taskbar is no new showing
        return;
    m_addField->clear();
    m_list.startFresh();
    refreshDictionary();
}

QWidget* DictionaryView::makeAddRow()
{
    auto* row = new QWidget();
    QHBoxLayout* layout = PageParts::horizontalStack(row, 10);

    m_addField = new QLineEdit();
    m_addField->setFrame(false);
    m_addField->setFont(Fonts::text(14));
    fitToOneLine(m_addField);
    m_addField->setPlaceholderText(u"Add a new word..."_s);
    m_addField->setAccessibleName(u"Add a new word..."_s);
    layout->addWidget(FieldBox::around(m_addField, {Qt::white, Palette::mutedFill(), 10, 10}, row), 1);
    connect(m_addField, &QLineEdit::textChanged, this, &DictionaryView::updateAddButton);
    connect(m_addField, &QLineEdit::returnPressed, this, &DictionaryView::addWord);

    m_addButton = new RoundedButton(u"Add"_s, RoundedButton::accentLook(Fonts::text(13, QFont::DemiBold)), row);
    connect(m_addButton, &QAbstractButton::clicked, this, &DictionaryView::addWord);
    layout->addWidget(m_addButton);
    return row;
}

void DictionaryView::render()
{
    renderWordList();
    renderLearnedWords();
    updateAddButton();
}

void DictionaryView::renderWordList()
{
    if (m_model.words() != m_keyedWords)
        rekeyRows();
    m_list.show(m_keys, m_model.words().size(), DictionaryViewModel::searchThreshold, m_with.locale,
                [this](const QString& key, const LocaleText::CaseInsensitiveSearch& search) {
                    return search.isFoundIn(m_wordOfKey.value(key));
                });
}

void DictionaryView::rekeyRows()
{
    m_keyedWords = m_model.words();
    const QStringList sorted = DictionaryViewModel::plainTextSorted(m_keyedWords);
    m_keys = RowStack::uniqueKeys(sorted);
    m_wordOfKey.clear();
    for (qsizetype i = 0; i < sorted.size(); ++i)
        m_wordOfKey.insert(m_keys.at(i), sorted.at(i));
}

void DictionaryView::renderLearnedWords()
{
    if (m_model.learnedWords() == m_learnedShown && m_learnedSlot->layout()->count() > 0)
        return;
    m_learnedShown = m_model.learnedWords();
    QLayout* slot = m_learnedSlot->layout();
    while (QLayoutItem* item = slot->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool shown = !m_learnedShown.isEmpty();
    if (shown)
        slot->addWidget(new LearnedWordsCard(m_learnedShown, m_learnedSlot));
    m_learnedSlot->setVisible(shown);
}

void DictionaryView::updateAddButton()
{
    m_addButton->setEnabled(!horizontallyTrimmed(newWord()).isEmpty());
}

QWidget* DictionaryView::makeWordRow(const QString& word, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setProperty("word", word);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->addWidget(new ClampedText(word, Fonts::text(14), Palette::textPrimary(), 0, row), 1);
    CircleIconButton* remove = ListParts::rowButton(u"xmark"_s, u"Remove"_s, row);
    connect(remove, &QAbstractButton::clicked, this, [this, word] { removeWord(word); });
    layout->addWidget(remove, 0, Qt::AlignVCenter);
    return row;
}
