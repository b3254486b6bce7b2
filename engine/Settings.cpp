#include "engine/Settings.h"

#include "engine/Log.h"
#include "platform/Defaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

std::optional<QJsonDocument> parseJsonText(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

// An array whose every element is an object; anything else is unreadable.
std::optional<QList<QJsonObject>> objectArray(const std::optional<QString>& text)
{
    auto document = parseJsonText(text);
    if (!document || !document->isArray())
        return std::nullopt;
    QList<QJsonObject> objects;
    for (const QJsonValue& element : document->array()) {
        if (!element.isObject())
            return std::nullopt;
        objects.append(element.toObject());
    }
    return objects;
}

// An object whose every member is an array of strings; anything else is unreadable.
std::optional<QMap<QString, QStringList>> objectOfStringArrays(const std::optional<QString>& text)
{
    auto document = parseJsonText(text);
    if (!document || !document->isObject())
        return std::nullopt;
    QMap<QString, QStringList> lists;
    const QJsonObject object = document->object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isArray())
            return std::nullopt;
        QStringList words;
        for (const QJsonValue& word : it.value().toArray()) {
            if (!word.isString())
                return std::nullopt;
            words.append(word.toString());
        }
        lists.insert(it.key(), words);
    }
    return lists;
}

std::optional<SnippetEntry> snippetFrom(const QJsonObject& object, bool needsId)
{
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue trigger = object.value(QLatin1String("trigger"));
    const QJsonValue expansion = object.value(QLatin1String("expansion"));
    if (!trigger.isString() || !expansion.isString() || (needsId && !id.isString()))
        return std::nullopt;
    return SnippetEntry{id.toString(), trigger.toString(), expansion.toString()};
}

// The "word" strings of the objects; objects without one are skipped.
QStringList wordsFrom(const QList<QJsonObject>& objects)
{
    QStringList words;
    for (const QJsonObject& object : objects) {
        const QJsonValue word = object.value(QLatin1String("word"));
        if (word.isString())
            words.append(word.toString());
    }
    return words;
}

QList<SnippetEntry> snippetsFrom(const QList<QJsonObject>& objects)
{
    QList<SnippetEntry> entries;
    for (const QJsonObject& object : objects) {
        if (auto entry = snippetFrom(object, false))
            entries.append(*entry);
    }
    return entries;
}

// An array of objects stored under `key`: none stored, or an empty text, is an empty list; anything
// else that is not an array of objects (another type included, one of a later version too) is unreadable.
std::optional<QList<QJsonObject>> storedObjectArray(const Defaults& store, const QString& key)
{
    const std::optional<QString> text = store.string(key);
    if (!text && store.contains(key))
        return std::nullopt;
    if (!text || text->trimmed().isEmpty())
        return QList<QJsonObject>();
    return objectArray(text);
}

} // namespace

Settings::Settings(Defaults& standard, Defaults& hiToolbox)
    : m_standard(standard)
    , m_hiToolbox(hiToolbox)
{ }

QString Settings::primaryLanguage() const
{
    return m_standard.string(primaryLanguageKey).value_or(defaultPrimaryLanguage);
}

void Settings::setPrimaryLanguage(const QString& code)
{
    m_standard.setString(primaryLanguageKey, code);
}

QString Settings::selectedLanguages() const
{
    return m_standard.string(selectedLanguagesKey).value_or(defaultSelectedLanguages);
}

void Settings::setSelectedLanguages(const QString& joined)
{
    m_standard.setString(selectedLanguagesKey, joined);
}

QString Settings::selectedMode() const
{
    return m_standard.string(selectedModeKey).value_or(defaultMode);
}

void Settings::setSelectedMode(const QString& id)
{
    m_standard.setString(selectedModeKey, id);
}

bool Settings::smartFormatting() const
{
    return m_standard.boolean(smartFormattingKey).value_or(true);
}

void Settings::setSmartFormatting(bool on)
{
    m_standard.setBoolean(smartFormattingKey, on);
}

QStringList Settings::dictionaryWords() const
{
    return wordsFrom(objectArray(m_standard.string(dictionaryKey)).value_or(QList<QJsonObject>()));
}

QList<SnippetEntry> Settings::snippets() const
{
    return snippetsFrom(objectArray(m_standard.string(snippetsKey)).value_or(QList<QJsonObject>()));
}

std::optional<QStringList> Settings::syncDictionaryWords() const
{
    const auto objects = storedObjectArray(m_standard, QString::fromLatin1(dictionaryKey));
    return objects ? std::optional(wordsFrom(*objects)) : std::nullopt;
}

std::optional<QList<SnippetEntry>> Settings::syncSnippets() const
{
    const auto objects = storedObjectArray(m_standard, QString::fromLatin1(snippetsKey));
    return objects ? std::optional(snippetsFrom(*objects)) : std::nullopt;
}

QStringList Settings::learnedWords() const
{
    return objectOfStringArrays(m_standard.string(learnedWordsKey)).value_or(QMap<QString, QStringList>()).keys();
}

std::optional<QString> Settings::customModePrompt(const QString& id) const
{
    const auto modes = objectArray(m_standard.string(customModesKey));
    if (!modes)
        return std::nullopt;
    for (const QJsonObject& mode : *modes) {
        const QJsonValue modeId = mode.value(QLatin1String("id"));
        if (modeId.isString() && modeId.toString() == id)
            return mode.value(QLatin1String("systemPrompt")).toString();
    }
    return std::nullopt;
}

std::optional<QStringList> Settings::pageDictionaryWords() const
{
    const auto objects = objectArray(m_standard.string(dictionaryKey));
    return objects ? std::optional(wordsFrom(*objects)) : std::nullopt;
}

std::optional<QList<SnippetEntry>> Settings::pageSnippets() const
{
    const auto objects = objectArray(m_standard.string(snippetsKey));
    if (!objects)
        return std::nullopt;
    QList<SnippetEntry> entries;
    for (const QJsonObject& object : *objects) {
        auto entry = snippetFrom(object, true);
        if (!entry)
            return std::nullopt;
        entries.append(*entry);
    }
    return entries;
}

std::optional<QMap<QString, QStringList>> Settings::pageLearnedWords() const
{
    return objectOfStringArrays(m_standard.string(learnedWordsKey));
}

std::optional<QList<CustomMode>> Settings::pageCustomModes() const
{
    const auto objects = objectArray(m_standard.string(customModesKey));
    if (!objects)
        return std::nullopt;
    QList<CustomMode> modes;
    for (const QJsonObject& object : *objects) {
        if (auto mode = CustomMode::fromDictionary(object))
            modes.append(*mode);
    }
    return modes;
}

void Settings::setDictionaryWords(const QStringList& words)
{
    QJsonArray array;
    for (const QString& word : words)
        array.append(QJsonObject{{QLatin1String("word"), word}});
    setJsonText(dictionaryKey, array);
}

void Settings::setSnippets(const QList<SnippetEntry>& snippets)
{
    QJsonArray array;
    for (const SnippetEntry& entry : snippets) {
        array.append(QJsonObject{{QLatin1String("id"), entry.id},
                                 {QLatin1String("trigger"), entry.trigger},
                                 {QLatin1String("expansion"), entry.expansion}});
    }
    setJsonText(snippetsKey, array);
}

void Settings::setCustomModes(const QList<CustomMode>& modes)
{
    QJsonArray array;
    for (const CustomMode& mode : modes)
        array.append(mode.toDictionary());
    setJsonText(customModesKey, array);
}

void Settings::keepValueAside(const QString& key)
{
    if (!m_standard.copy(key, backupKey(key)))
        return;
    logLine(QStringLiteral("⚙️ [Settings] Could not read ") + key + QStringLiteral(", kept it under ") + backupKey(key));
}

void Settings::setJsonText(const QString& key, const QJsonValue& value)
{
    QByteArray json;
    if (value.isArray())
        json = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else if (value.isObject())
        json = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (json.isEmpty())
        return;
    m_standard.setString(key, QString::fromUtf8(json));
}

std::optional<QString> Settings::deviceId() const
{
    return m_standard.string(deviceIdKey);
}

void Settings::setDeviceId(const QString& id)
{
    m_standard.setString(deviceIdKey, id);
}

std::optional<QByteArray> Settings::historyData() const
{
    return m_standard.data(historyKey);
}

void Settings::setHistoryData(const QByteArray& json)
{
    m_standard.setData(historyKey, json);
}

std::optional<QDateTime> Settings::firstUseDate() const
{
    return m_standard.date(firstUseDateKey);
}

void Settings::setFirstUseDate(const QDateTime& date)
{
    m_standard.setDate(firstUseDateKey, date);
}

std::optional<QByteArray> Settings::userData() const
{
    return m_standard.data(userKey);
}

void Settings::setUserData(const QByteArray& json)
{
    m_standard.setData(userKey, json);
}

void Settings::removeUserData()
{
    m_standard.remove(userKey);
}

bool Settings::tokenRemovalPending() const
{
    return m_standard.boolean(tokenRemovalPendingKey).value_or(false);
}

void Settings::setTokenRemovalPending(bool pending)
{
    if (pending)
        m_standard.setBoolean(tokenRemovalPendingKey, true);
    else
        m_standard.remove(tokenRemovalPendingKey);
}

bool Settings::onboardingComplete() const
{
    return m_standard.boolean(onboardingCompleteKey).value_or(false);
}

void Settings::setOnboardingComplete(bool done)
{
    m_standard.setBoolean(onboardingCompleteKey, done);
}

bool Settings::heroCardDismissed() const
{
    return m_standard.boolean(heroCardDismissedKey).value_or(false);
}

void Settings::setHeroCardDismissed(bool dismissed)
{
    m_standard.setBoolean(heroCardDismissedKey, dismissed);
}

qint64 Settings::previousFnUsage() const
{
    return m_standard.integer(previousFnUsageKey).value_or(0);
}

bool Settings::hasPreviousFnUsage() const
{
    return m_standard.integer(previousFnUsageKey).has_value();
}

void Settings::setPreviousFnUsage(qint64 usage)
{
    m_standard.setInteger(previousFnUsageKey, usage);
}

void Settings::removePreviousFnUsage()
{
    m_standard.remove(previousFnUsageKey);
}

bool Settings::keyboardDomainOpened() const
{
    return m_hiToolbox.opened();
}

qint64 Settings::fnUsageType() const
{
    if (!m_hiToolbox.opened())
        return 2;
    return m_hiToolbox.integer(fnUsageTypeKey).value_or(0);
}

void Settings::setFnUsageType(qint64 usage)
{
    m_hiToolbox.setInteger(fnUsageTypeKey, usage);
}

bool Settings::flush()
{
    const bool standardStored = m_standard.flush();
    return m_hiToolbox.flush() && standardStored;
}

bool Settings::flushStandard()
{
    return m_standard.flush();
}

bool Settings::flushKeyboardDomain()
{
    return m_hiToolbox.flush();
}

QString Settings::fnKey() const
{
    const QString name = m_standard.string(fnKeyKey).value_or(QString());
    return name.isEmpty() ? QString::fromLatin1(defaultFnKey) : name;
}

bool Settings::useCtrlShiftA() const
{
    return m_standard.boolean(useCtrlShiftAKey).value_or(false);
}

void Settings::setUseCtrlShiftA(bool chosen)
{
    m_standard.setBoolean(useCtrlShiftAKey, chosen);
}

bool Settings::inputGroupGuidanceShown() const
{
    return m_standard.boolean(inputGroupGuidanceShownKey).value_or(false);
}

void Settings::setInputGroupGuidanceShown(bool shown)
{
    m_standard.setBoolean(inputGroupGuidanceShownKey, shown);
}
