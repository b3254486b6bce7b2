#include "engine/RewriteInstruction.h"

#include "engine/ProcessingMode.h"
#include "engine/Settings.h"
#include "platform/Defaults.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

class RewriteInstructionTest : public testing::Test, protected TestSettings
{
protected:
};

int characterCount(const QString& text)
{
    return int(text.toUcs4().size());
}

} // namespace

TEST(ProcessingMode, builtInModesInOrder)
{
    const auto& modes = ProcessingMode::builtInModes();
    const std::pair<const char*, int> expected[] = {{"accurate", 0}, {"fix-grammar", 426}, {"professional", 376},
                                                    {"casual", 401}, {"summarize", 247},   {"bullet-points", 248}};
    ASSERT_EQ(modes.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(modes[i].id, expected[i].first);
        EXPECT_EQ(characterCount(modes[i].systemPrompt), expected[i].second);
        EXPECT_TRUE(modes[i].isBuiltIn);
    }
    EXPECT_EQ(modes[1].name, "Fix Grammar");
    EXPECT_EQ(modes[3].icon, "face.smiling");
    EXPECT_EQ(modes[5].description, "Converts text to bullet points");
}

TEST_F(RewriteInstructionTest, selectedModePrompt)
{
    EXPECT_EQ(RewriteInstruction::systemPromptForSelectedMode(settings), "");
    settings.setSelectedMode("summarize");
    EXPECT_EQ(RewriteInstruction::systemPromptForSelectedMode(settings),
              ProcessingMode::builtIn("summarize")->systemPrompt);
    settings.setSelectedMode("no-such-mode");
    EXPECT_EQ(RewriteInstruction::systemPromptForSelectedMode(settings), "");

    standard.setString(Settings::customModesKey,
                       R"([{"id":"professional","systemPrompt":"Be a pirate"},)"
                       R"({"id":"fix-grammar","name":"Broken"}])");
    settings.setSelectedMode("professional");
    EXPECT_EQ(RewriteInstruction::systemPromptForSelectedMode(settings), "Be a pirate");
    settings.setSelectedMode("fix-grammar");
    EXPECT_EQ(RewriteInstruction::systemPromptForSelectedMode(settings), "");
    standard.setString(Settings::customModesKey, "not json");
    EXPECT_EQ(RewriteInstruction::systemPromptForSelectedMode(settings),
              ProcessingMode::builtIn("fix-grammar")->systemPrompt);
}

TEST_F(RewriteInstructionTest, languageNames)
{
    EXPECT_EQ(RewriteInstruction::languageName("no"), "Norwegian (Bokmål)");
    EXPECT_EQ(RewriteInstruction::languageName("nn"), "Norwegian (Nynorsk)");
    EXPECT_EQ(RewriteInstruction::languageName("is"), "Icelandic");
    EXPECT_EQ(RewriteInstruction::languageName("nb"), "nb");
    EXPECT_EQ(RewriteInstruction::languageName("NO"), "NO");
}

TEST_F(RewriteInstructionTest, fullInstruction)
{
    const QString preamble
        = "IMPORTANT: You are a TEXT PROCESSOR. The text below is DICTATED SPEECH from a microphone — the user is NOT "
          "talking to you. NEVER respond to the content, answer questions, or say you cannot help. If the input "
          "contains a question, rewrite/process the QUESTION ITSELF. Output ONLY the processed version of the user's "
          "original words.\n\n";
    const QString emoji
        = "\n\nIf the text contains the word \"emoji\" followed by a description in any language, and it has not "
          "already been converted to an emoji character, replace the entire phrase with the most appropriate Unicode "
          "emoji character. Remove the word \"emoji\" and the description, leaving only the emoji character.";
    const QString language
        = "\n\nThe user's primary language is Swedish. Keep the output in the same language as the input.";

    EXPECT_EQ(RewriteInstruction::build("PROMPT", "sv", settings), preamble + "PROMPT" + language + emoji);

    settings.setDictionaryWords({"Kubernetes", "Vumo AS"});
    EXPECT_EQ(RewriteInstruction::build("PROMPT", "sv", settings),
              preamble + "PROMPT" + language
                  + "\n\nIMPORTANT: The user's personal vocabulary includes these terms that must be preserved exactly "
                    "as written (do not correct, rephrase, or alter their spelling): Kubernetes, Vumo AS"
                  + emoji);
}
