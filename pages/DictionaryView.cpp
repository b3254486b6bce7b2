#include "pages/DictionaryView.h"

#include "account/SyncManager.h"
#include "engine/HorizontalTrim.h"
#include "pages/LearnedWordsCard.h"
#include "pages/ListPageHeader.h"
#include "pages/ListParts.h"
#include "ui/Card.h"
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

DictionaryView::DictionaryView(Collaborators with, QWidget* parent)
    : QWidget(parent)
    , m_with(std::move(with))
    , m_model({m_with.settings, m_with.isLoggedIn, [this] { m_with.sync.pushDictionary(); }, m_with.locale})
{
    const ListParts::PageFrame frame = ListParts::makePage(
        this, u"Dictionary"_s,
        u"Add custom words to improve transcription accuracy. These words are sent as hints to the transcription "
        u"engine."_s);
    m_page = frame.stack;
    m_header = frame.header;
    QWidget* content = m_page->parentWidget();
    m_page->addWidget(makeAddRow(content));
    m_search = new SearchField(u"Search words..."_s, content);
    m_page->addWidget(m_search);
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this, &DictionaryView::renderWordList);
    m_wordList = new QWidget(content); // replaced by the first render
    m_page->addWidget(m_wordList);
    m_learnedSlot = new QWidget(content);
    PageParts::verticalStack(m_learnedSlot, 0);
    m_page->addWidget(m_learnedSlot);
    m_page->addStretch(1);
    ListParts::followSync(this, m_with.sync, m_header, [this] { loadWords(); });
    render();
}

QString DictionaryView::newWord() const
{
    return m_addField->text();
}

QString DictionaryView::searchText() const
{
    return m_search->lineEdit()->text();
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

QLineEdit* DictionaryView::searchLineEdit() const
{
    return m_search->lineEdit();
}

bool DictionaryView::showsSearchField() const
{
    return m_search->isVisibleTo(this);
}

void DictionaryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous()) // a window restored from the taskbar is no new showing
        refreshDictionary();
}

QWidget* DictionaryView::makeAddRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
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
    m_header->setCount(m_model.words().size(), u" words"_s);
    ListParts::showSearchField(m_search, m_model.showsSearchField());
    PageParts::replaceSection(m_page, m_wordList, makeWordList());
}

void DictionaryView::renderLearnedWords()
{
    QLayout* slot = m_learnedSlot->layout();
    while (QLayoutItem* item = slot->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool shown = !m_model.learnedWords().isEmpty();
    if (shown)
        slot->addWidget(new LearnedWordsCard(m_model.learnedWords(), m_learnedSlot));
    m_learnedSlot->setVisible(shown);
}

void DictionaryView::updateAddButton()
{
    m_addButton->setEnabled(!horizontallyTrimmed(newWord()).isEmpty());
}

QWidget* DictionaryView::makeWordList()
{
    const QStringList shown = filteredWords();
    Card* card = PageParts::rowCard(shown, 14,
                                    [this](const QString& word, QWidget* parent) { return makeWordRow(word, parent); });
    if (shown.isEmpty()) {
        const QString text = m_model.words().isEmpty() ? u"No custom words yet"_s : u"No matches"_s;
        card->body()->addWidget(PageParts::emptyRowsState(u"book"_s, text, QString(), 30, card));
    }
    return card;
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
