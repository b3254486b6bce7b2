#include "engine/TextProcessor.h"

#include "engine/Settings.h"

TextProcessor::TextProcessor(Settings& settings)
    : m_settings(settings)
    , m_cleanup(settings)
    , m_dictionary(settings)
    , m_snippets(settings)
{
}

QStringList TextProcessor::selectedLanguages() const
{
    QStringList codes = m_settings.selectedLanguages().split(QLatin1Char(','));
    for (QString& code : codes) {
        qsizetype start = 0;
        qsizetype end = code.size();
        while (start < end && (code[start] == u' ' || code[start] == u'\t'))
            ++start;
        while (end > start && (code[end - 1] == u' ' || code[end - 1] == u'\t'))
            --end;
        code = code.mid(start, end - start);
    }
    return codes;
}
