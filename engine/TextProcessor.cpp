#include "engine/TextProcessor.h"

#include "engine/LanguageTables.h"
#include "engine/RewriteInstruction.h"
#include "engine/Settings.h"

TextProcessor::TextProcessor(Settings& settings, std::unique_ptr<ServiceRewriter> rewriter)
    : m_settings(settings)
    , m_rewriter(std::move(rewriter))
    , m_dictionary(settings)
    , m_snippets(settings)
{ }

const LocalCleanup& TextProcessor::cleanup() const
{
    std::call_once(m_cleanupBuilt, [this] { m_cleanup.emplace(m_settings); });
    return *m_cleanup;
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

void TextProcessor::process(const QString& text, const std::optional<QString>& language, Completion completion)
{
    const QString cleaned = cleanUp(preClean(text), selectedLanguages(), language);
    const QString primary = m_settings.primaryLanguage();
    auto afterNormalization = [this, language, primary, completion = std::move(completion)](const QString& next) {
        processAfterNormalization(next, language, primary, completion);
    };
    if (language && LanguageTables::norwegianOrSwedishCodes().contains(language->toLower())
        && looksNorwegian(cleaned)) {
        normalizeBokmal(cleaned, primary, std::move(afterNormalization));
        return;
    }
    afterNormalization(cleaned);
}

void TextProcessor::processAfterNormalization(const QString& text, const std::optional<QString>& language,
                                              const QString& primaryLanguage, Completion completion)
{
    const QString prompt = systemPromptForSelectedMode();
    if (m_settings.smartFormatting() && !prompt.isEmpty()) {
        const QString instruction = RewriteInstruction::build(prompt, language.value_or(primaryLanguage), m_settings);
        processWithMode(text, instruction, [this, completion = std::move(completion)](const QString& rewritten) {
            finishProcessing(rewritten, completion);
        });
        return;
    }
    finishProcessing(text, completion);
}

void TextProcessor::finishProcessing(const QString& text, const Completion& completion) const
{
    completion(expandSnippets(applyDictionary(text)));
}

QString TextProcessor::systemPromptForSelectedMode() const
{
    return RewriteInstruction::systemPromptForSelectedMode(m_settings);
}

QString TextProcessor::vocabularyPrompt() const
{
    return RewriteInstruction::vocabularyPrompt(m_settings);
}

QString TextProcessor::languageName(const QString& code)
{
    return RewriteInstruction::languageName(code);
}

void TextProcessor::normalizeBokmal(const QString& text, const QString& primaryLanguage, Completion next) const
{
    if (m_rewriter)
        m_rewriter->normalizeBokmal(text, primaryLanguage, std::move(next));
    else
        next(text);
}

void TextProcessor::processWithMode(const QString& text, const QString& systemPrompt, Completion next) const
{
    if (m_rewriter)
        m_rewriter->processWithMode(text, systemPrompt, std::move(next));
    else
        next(text);
}
