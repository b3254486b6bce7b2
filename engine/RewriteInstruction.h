#pragma once

#include <QString>

class Settings;

// The instruction sent with a rewriting request: what the service must do with a dictation.
class RewriteInstruction
{
public:
    // The selected mode's prompt: a custom mode with that id wins, then a built-in one; empty means
    // no rewriting.
    static QString systemPromptForSelectedMode(const Settings& settings);
    // Empty without dictionary words; otherwise a paragraph asking to keep them as written.
    static QString vocabularyPrompt(const Settings& settings);
    // The language's English name; an unknown code is returned unchanged.
    static QString languageName(const QString& code);
    // Preamble, mode prompt, language sentence, vocabulary paragraph and emoji instruction, in order.
    static QString build(const QString& modePrompt, const QString& languageCode, const Settings& settings);
};
