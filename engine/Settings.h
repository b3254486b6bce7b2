#pragma once

#include "engine/CustomMode.h"
#include "engine/SnippetEntry.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class Defaults;

// Typed access to every setting the system keeps, with each key's default. Reads go to the store
// every time; nothing is cached here. A value of the wrong type reads as the default.
class Settings
{
public:
    static constexpr const char* primaryLanguageKey = "vumoPrimaryLanguage";
    static constexpr const char* selectedLanguagesKey = "vumoSelectedLanguages";
    static constexpr const char* selectedModeKey = "vumoSelectedMode";
    static constexpr const char* smartFormattingKey = "vumoSmartFormatting";
    static constexpr const char* customModesKey = "vumoCustomModes";
    static constexpr const char* dictionaryKey = "vumoDictionary";
    static constexpr const char* snippetsKey = "vumoSnippets";
    static constexpr const char* learnedWordsKey = "vumoLearnedWords";
    static constexpr const char* deviceIdKey = "vumoDeviceId";
    static constexpr const char* historyKey = "vumoTranscriptionHistory";
    static constexpr const char* firstUseDateKey = "vumoFirstUseDate";
    static constexpr const char* userKey = "vumoUser";
    // Set at a sign-out until the keyring confirms the session token is gone: no later start uses it.
    static constexpr const char* tokenRemovalPendingKey = "vumoTokenRemovalPending";
    static constexpr const char* onboardingCompleteKey = "vumoOnboardingComplete";
    static constexpr const char* heroCardDismissedKey = "vumoHeroCardDismissed";
    static constexpr const char* previousFnUsageKey = "vumo_previous_fn_usage";
    static constexpr const char* fnUsageTypeKey = "AppleFnUsageType";
    static constexpr const char* fnKeyKey = "vumoFnKey";
    static constexpr const char* useCtrlShiftAKey = "vumoUseCtrlShiftA";
    static constexpr const char* inputGroupGuidanceShownKey = "vumoInputGroupGuidanceShown";

    static constexpr const char* defaultPrimaryLanguage = "no";
    static constexpr const char* defaultSelectedLanguages = "no,sv,da,fi,en";
    static constexpr const char* defaultMode = "accurate";
    static constexpr const char* defaultFnKey = "KEY_FN";

    // `hiToolbox` is the system keyboard domain that holds "AppleFnUsageType".
    Settings(Defaults& standard, Defaults& hiToolbox);

    Defaults& store() const { return m_standard; }

    QString primaryLanguage() const;
    void setPrimaryLanguage(const QString& code);
    QString selectedLanguages() const; // the stored text, codes joined with ","
    void setSelectedLanguages(const QString& joined);
    QString selectedMode() const;
    void setSelectedMode(const QString& id);
    bool smartFormatting() const; // only a stored boolean counts; anything else is true
    void setSmartFormatting(bool on);

    // The engine's strict readers: one element that is not an object makes the whole list unreadable,
    // which reads as an empty list.
    QStringList dictionaryWords() const;          // each object's string "word", others skipped
    QList<SnippetEntry> snippets() const;         // objects with string "trigger" and "expansion"
    QStringList learnedWords() const;             // the member names of an object of string arrays
    // The sync's readers, which must not store a merge over a list they could not read: as the engine's,
    // but nullopt when a value is stored that is not such a list as a whole (another type included).
    // Nothing stored, or an empty text, is an empty list.
    std::optional<QStringList> syncDictionaryWords() const;
    std::optional<QList<SnippetEntry>> syncSnippets() const;
    // The selected custom mode's prompt: nullopt when the list is unreadable or holds no such id,
    // the empty text when the entry's "systemPrompt" is not a string.
    std::optional<QString> customModePrompt(const QString& id) const;

    // The pages' readers: nullopt when the value is absent or unreadable (the page keeps what it shows).
    std::optional<QStringList> pageDictionaryWords() const;
    std::optional<QList<SnippetEntry>> pageSnippets() const; // every member required
    std::optional<QMap<QString, QStringList>> pageLearnedWords() const;
    // Every element with string "id", "name" and "systemPrompt" (others skipped); nullopt when the value
    // is absent or is not an array of objects.
    std::optional<QList<CustomMode>> pageCustomModes() const;

    // Compact JSON writers; an empty list is stored as "[]".
    void setDictionaryWords(const QStringList& words);
    void setSnippets(const QList<SnippetEntry>& snippets);
    void setCustomModes(const QList<CustomMode>& modes);

    // A page about to write a list over a stored value that it could not read as a whole calls this
    // first: the value, of whatever type, is kept under backupKey(key) and logged, so the next save does
    // not destroy it. Nothing happens when nothing is stored under `key`.
    void keepValueAside(const QString& key);
    static QString backupKey(const QString& key) { return key + QLatin1String("Backup"); }

    std::optional<QString> deviceId() const;
    void setDeviceId(const QString& id);
    std::optional<QByteArray> historyData() const;
    void setHistoryData(const QByteArray& json);
    std::optional<QDateTime> firstUseDate() const;
    void setFirstUseDate(const QDateTime& date);
    std::optional<QByteArray> userData() const;
    void setUserData(const QByteArray& json);
    void removeUserData();
    bool tokenRemovalPending() const;
    void setTokenRemovalPending(bool pending);
    bool onboardingComplete() const;
    void setOnboardingComplete(bool done);
    bool heroCardDismissed() const;
    void setHeroCardDismissed(bool dismissed);
    qint64 previousFnUsage() const; // 0 when none is saved
    bool hasPreviousFnUsage() const;
    void setPreviousFnUsage(qint64 usage);
    void removePreviousFnUsage();
    // Whether the system keyboard domain ("com.apple.HIToolbox") opened; when it did not, fnUsageType()
    // reads 2 although no 2 is stored, and writes to it are lost.
    bool keyboardDomainOpened() const;
    qint64 fnUsageType() const; // 2 when the keyboard domain cannot be opened
    void setFnUsageType(qint64 usage);
    // Blocks until what was written to both domains is on disk (the stores flush by themselves only as
    // the application is about to quit, not for writes made after that); true when it all is.
    bool flush();
    // The same for one domain: the standard one, or the system keyboard domain.
    bool flushStandard();
    bool flushKeyboardDomain();
    QString fnKey() const; // the evdev key name that acts as Fn ("vumoFnKey"); empty reads as the default
    // The user settled for Ctrl+Shift+A in place of a trigger key this desktop cannot give.
    bool useCtrlShiftA() const;
    void setUseCtrlShiftA(bool chosen);
    // The input-group guidance opens by itself only once.
    bool inputGroupGuidanceShown() const;
    void setInputGroupGuidanceShown(bool shown);

    // Writes a JSON-text list the way every writer must: compact, or nothing when serialising fails.
    void setJsonText(const QString& key, const QJsonValue& value);

private:
    Defaults& m_standard;
    Defaults& m_hiToolbox;
};
