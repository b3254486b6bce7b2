#include "engine/ProcessingMode.h"

using namespace Qt::StringLiterals;

const QList<ProcessingMode>& ProcessingMode::builtInModes()
{
    static const QList<ProcessingMode> modes{
        {u"accurate"_s, u"Accurate"_s, u"scope"_s, u"Clean transcription with filler words removed"_s, QString(), true},
        {u"fix-grammar"_s, u"Fix Grammar"_s, u"pencil.line"_s, u"Corrects grammar and punctuation"_s,
         u"You are a multilingual grammar assistant specializing in Nordic languages (Swedish, Norwegian, Danish, Finnish) and English. Fix any grammar, spelling, and punctuation errors in the following text. The text may be in any of these languages or contain code-switching between them. Keep the original language, meaning and style. Preserve Nordic characters (å, ä, ö, ø, æ) correctly. Only output the corrected text, nothing else."_s,
         true},
        {u"professional"_s, u"Professional"_s, u"briefcase"_s, u"Direct Nordic professional tone"_s,
         u"Rewrite the following text in a professional tone. Use a direct, clear Nordic communication style — avoid overly formal or flowery American business language. Be concise and straightforward. The text may be in Swedish, Norwegian, Danish, Finnish, or English. Keep the original language. Preserve Nordic characters (å, ä, ö, ø, æ). Only output the rewritten text, nothing else."_s,
         true},
        {u"casual"_s, u"Casual"_s, u"face.smiling"_s, u"Natural and friendly Nordic tone"_s,
         u"Rewrite the following text in a casual, friendly, conversational tone. Make it sound natural and relaxed, like a Nordic person texting a friend. The text may be in Swedish, Norwegian, Danish, Finnish, or English. Keep the original language. Code-switching between English and Nordic is fine if it feels natural. Preserve Nordic characters (å, ä, ö, ø, æ). Only output the rewritten text, nothing else."_s,
         true},
        {u"summarize"_s, u"Summarize"_s, u"doc.text"_s, u"Creates a concise summary"_s,
         u"Summarize the following text concisely while keeping the key points. The text may be in Swedish, Norwegian, Danish, Finnish, or English. Keep the original language. Preserve Nordic characters (å, ä, ö, ø, æ). Only output the summary, nothing else."_s,
         true},
        {u"bullet-points"_s, u"Bullet Points"_s, u"list.bullet"_s, u"Converts text to bullet points"_s,
         u"Convert the following text into clear, organized bullet points. The text may be in Swedish, Norwegian, Danish, Finnish, or English. Keep the original language. Preserve Nordic characters (å, ä, ö, ø, æ). Only output the bullet points, nothing else."_s,
         true},
    };
    return modes;
}

std::optional<ProcessingMode> ProcessingMode::builtIn(const QString& id)
{
    for (const ProcessingMode& mode : builtInModes()) {
        if (mode.id == id)
            return mode;
    }
    return std::nullopt;
}
