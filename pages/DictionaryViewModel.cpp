#include "pages/DictionaryViewModel.h"

#include "account/SyncText.h"
#include "engine/HorizontalTrim.h"
#include "engine/LocaleText.h"
#include "engine/Settings.h"
#include "pages/StoredListEdit.h"

#include <algorithm>

using namespace Qt::StringLiterals;

DictionaryViewModel::DictionaryViewModel(Collaborators with)
    : m_with(std::move(with))
{ }

void DictionaryViewModel::loadWords()
{
    if (auto stored = m_with.settings.pageDictionaryWords())
        m_words = *stored;
    if (auto learned = m_with.settings.pageLearnedWords())
        m_learnedWords = *learned;
}

void DictionaryViewModel::saveWords()
{
    m_with.settings.setDictionaryWords(m_words);
    if (m_with.isLoggedIn && m_with.isLoggedIn() && m_with.push)
        m_with.push();
}

DictionaryViewModel::AddResult DictionaryViewModel::addWord(const QString& typed)
{
    const QString word = horizontallyTrimmed(typed);
    if (word.isEmpty())
        return AddResult::empty;
    const bool added = editStoredWords([&](QStringList& words) {
        if (std::any_of(words.cbegin(), words.cend(), [&](const QString& listed) { return sameWord(listed, word); }))
            return false;
        words.append(word);
        return true;
    });
    return added ? AddResult::added : AddResult::duplicate;
}

void DictionaryViewModel::removeWord(const QString& word)
{
    editStoredWords([&](QStringList& words) {
        words.removeIf([&](const QString& listed) { return sameWord(listed, word); });
        return true;
    });
}

QStringList DictionaryViewModel::filteredWords(const QString& searchText) const
{
    return filteredWords(m_words, searchText, m_with.locale);
}

QStringList DictionaryViewModel::learnedLanguages() const
{
    return plainTextSorted(m_learnedWords.keys());
}

bool DictionaryViewModel::sameWord(const QString& a, const QString& b)
{
    return a == b || SyncText::nfc(a) == SyncText::nfc(b);
}

QStringList DictionaryViewModel::filteredWords(const QStringList& words, const QString& searchText,
                                               const QLocale& locale)
{
    const LocaleText::CaseInsensitiveSearch search(searchText, locale);
    QStringList shown;
    for (const QString& word : words)
        if (search.isFoundIn(word))
            shown.append(word);
    return plainTextSorted(shown);
}

QStringList DictionaryViewModel::plainTextSorted(QStringList texts)
{
    struct Keyed
    {
        QString composed;
        QString text;
    };
    QList<Keyed> keyed;
    keyed.reserve(texts.size());
    for (QString& text : texts)
        keyed.append({SyncText::nfc(text), std::move(text)});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return SyncText::codePointLess(a.composed, b.composed); });
    QStringList sorted;
    sorted.reserve(keyed.size());
    for (Keyed& item : keyed)
        sorted.append(std::move(item.text));
    return sorted;
}

QString DictionaryViewModel::languageName(const QString& code)
{
    static const QMap<QString, QString> names{
        {u"no"_s, u"Norwegian"_s}, {u"sv"_s, u"Swedish"_s}, {u"da"_s, u"Danish"_s},
        {u"fi"_s, u"Finnish"_s},   {u"en"_s, u"English"_s},
    };
    return names.value(code, code.toUpper());
}

bool DictionaryViewModel::editStoredWords(const std::function<bool(QStringList&)>& edit)
{
    return editStoredList(
        m_with.settings, Settings::dictionaryKey, m_words, [this] { return m_with.settings.pageDictionaryWords(); },
        edit, [this] { saveWords(); });
}
