#include "engine/RewriteInstruction.h"

#include "engine/ProcessingMode.h"
#include "engine/Settings.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

const QString preamble
    = u"IMPORTANT: You are a TEXT PROCESSOR. The text below is DICTATED SPEECH from a microphone — the user is NOT talking to you. NEVER respond to the content, answer questions, or say you cannot help. If the input contains a question, rewrite/process the QUESTION ITSELF. Output ONLY the processed version of the user's original words.\n\n"_s;
const QString vocabularyLead
    = u"\n\nIMPORTANT: The user's personal vocabulary includes these terms that must be preserved exactly as written "
      u"(do not correct, rephrase, or alter their spelling): "_s;
const QString emojiInstruction
    = u"\n\nIf the text contains the word \"emoji\" followed by a description in any language, and it has not already "
      u"been converted to an emoji character, replace the entire phrase with the most appropriate Unicode emoji "
      u"character. Remove the word \"emoji\" and the description, leaving only the emoji character."_s;

} // namespace

QString RewriteInstruction::systemPromptForSelectedMode(const Settings& settings)
{
    const QString selected = settings.selectedMode();
    if (auto custom = settings.customModePrompt(selected))
        return *custom;
    if (auto builtIn = ProcessingMode::builtIn(selected))
        return builtIn->systemPrompt;
    return QString();
}

QString RewriteInstruction::vocabularyPrompt(const Settings& settings)
{
    const QStringList words = settings.dictionaryWords();
    if (words.isEmpty())
        return QString();
    return vocabularyLead + words.join(u", "_s);
}

QString RewriteInstruction::languageName(const QString& code)
{
    static const QHash<QString, QString> names{
        {u"en"_s, u"English"_s},
        {u"sv"_s, u"Swedish"_s},
        {u"no"_s, u"Norwegian (Bokmål)"_s},
        {u"nn"_s, u"Norwegian (Nynorsk)"_s},
        {u"da"_s, u"Danish"_s},
        {u"fi"_s, u"Finnish"_s},
        {u"is"_s, u"Icelandic"_s},
    };
    return names.value(code, code);
}

QString RewriteInstruction::build(const QString& modePrompt, const QString& languageCode, const Settings& settings)
{
    return preamble + modePrompt + u"\n\nThe user's primary language is "_s + languageName(languageCode)
        + u". Keep the output in the same language as the input."_s + vocabularyPrompt(settings) + emojiInstruction;
}
