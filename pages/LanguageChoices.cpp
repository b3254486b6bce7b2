#include "pages/LanguageChoices.h"

#include "engine/Settings.h"

#include <QStringList>

#include <algorithm>

const QList<LanguageChoices::Language>& LanguageChoices::languages()
{
    static const QList<Language> table{
        {QStringLiteral("no"), QStringLiteral("Norwegian")}, {QStringLiteral("sv"), QStringLiteral("Swedish")},
        {QStringLiteral("da"), QStringLiteral("Danish")},    {QStringLiteral("fi"), QStringLiteral("Finnish")},
        {QStringLiteral("en"), QStringLiteral("English")},
    };
    return table;
}

LanguageChoices::LanguageChoices(Settings& settings)
    : m_settings(settings)
    , m_primary(settings.primaryLanguage())
    , m_selected(loadSelectedLanguages(settings.selectedLanguages()))
{ }

QSet<QString> LanguageChoices::loadSelectedLanguages(const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return {parts.begin(), parts.end()};
}

QString LanguageChoices::storedForm(const QSet<QString>& selected)
{
    QStringList codes(selected.begin(), selected.end());
    std::sort(codes.begin(), codes.end());
    return codes.join(QLatin1Char(','));
}

void LanguageChoices::selectPrimaryLanguage(const QString& code)
{
    m_primary = code;
    m_settings.setPrimaryLanguage(m_primary);
    if (!m_selected.contains(m_primary)) {
        m_selected.insert(m_primary);
        saveSelectedLanguages();
    }
}

void LanguageChoices::toggleLanguage(const QString& code)
{
    if (!m_selected.contains(code)) {
        m_selected.insert(code);
    } else if (code != m_primary) {
        m_selected.remove(code);
        // A primary code outside the chips (say "nb") cannot be switched off by any chip, so every chip
        // may go off; an empty list would leave the clean-up with one empty code.
        if (m_selected.isEmpty())
            m_selected.insert(m_primary.isEmpty() ? code : m_primary);
    }
    saveSelectedLanguages();
}

void LanguageChoices::saveSelectedLanguages()
{
    m_settings.setSelectedLanguages(storedForm(m_selected));
}
