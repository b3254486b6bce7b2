#pragma once

#include <QList>
#include <QSet>
#include <QString>

class Settings;

// The Settings page's language rules over "vumoPrimaryLanguage" and "vumoSelectedLanguages", free of
// widgets: which chips are on, what a tap changes, and what is stored. Each change is written at once.
class LanguageChoices
{
public:
    struct Language
    {
        QString code;
        QString name;
    };
    // The languages offered, in display order.
    static const QList<Language>& languages();

    // Reads both settings; writes nothing until a choice is made.
    explicit LanguageChoices(Settings& settings);

    const QString& primaryLanguage() const { return m_primary; }
    const QSet<QString>& selectedLanguages() const { return m_selected; }
    // The primary chip that shows selected; none for a stored code outside the five.
    bool isPrimary(const QString& code) const { return code == m_primary; }
    // The additional chip that shows enabled.
    bool isEnabled(const QString& code) const { return m_selected.contains(code); }

    // Stores the primary language, and enables it (storing the list) when it was off.
    void selectPrimaryLanguage(const QString& code);
    // Switches an additional language on or off, except the primary, which stays on; stores the list
    // in every case. The list is never left empty: switching off its last code keeps the primary in it.
    void toggleLanguage(const QString& code);

    // The stored text split at ",", empty parts dropped (no trimming).
    static QSet<QString> loadSelectedLanguages(const QString& stored);
    // The stored form: the codes in ascending order, joined with ",".
    static QString storedForm(const QSet<QString>& selected);

private:
    void saveSelectedLanguages();

    Settings& m_settings;
    QString m_primary;
    QSet<QString> m_selected;
};
