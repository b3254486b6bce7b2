#include "pages/StyleViewModel.h"

#include "engine/Log.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

class StyleViewModelTest : public testing::Test, protected TestSettings
{
protected:
    QString stored() const { return standard.string(Settings::customModesKey).value_or("<absent>"); }
};

const CustomMode email{"8C1F6B2E-3D4A-4E5B-9F60-7A8B9C0D1E2F", "E-post", "Skriv om som en kort e-post.", "envelope"};
const CustomMode meeting{"2B7D9E40-1A3C-4F5E-8D6B-0C9A8B7E6D5F", "Møtereferat", "Lag et møtereferat.", "doc.plaintext"};
const CustomMode slack{"F0E1D2C3-B4A5-4697-8879-6A5B4C3D2E1F", "Slack", "Skriv uformelt.", "bubble.left"};

} // namespace

TEST_F(StyleViewModelTest, anEmptyStoreShowsAccurateAndWritesNothing)
{
    StyleViewModel page(settings);
    page.handleAppear();
    EXPECT_EQ(page.selectedModeId(), "accurate");
    EXPECT_TRUE(page.smartFormatting());
    EXPECT_TRUE(page.customModes().isEmpty());
    EXPECT_EQ(page.activeModeName(), "Accurate");
    EXPECT_FALSE(standard.contains(Settings::selectedModeKey));
    EXPECT_FALSE(standard.contains(Settings::smartFormattingKey));
    EXPECT_FALSE(standard.contains(Settings::customModesKey));
}

TEST_F(StyleViewModelTest, aStoredFastBecomesAccurateWhenShown)
{
    settings.setSelectedMode("fast");
    StyleViewModel page(settings);
    EXPECT_EQ(page.selectedModeId(), "fast"); // only the appear step renames it
    page.handleAppear();
    EXPECT_EQ(page.selectedModeId(), "accurate");
    EXPECT_EQ(settings.selectedMode(), "accurate");

    for (const char* other : {"Fast", "fast ", "casual"}) {
        settings.setSelectedMode(other);
        StyleViewModel shown(settings);
        shown.handleAppear();
        EXPECT_EQ(settings.selectedMode(), other);
    }
}

TEST_F(StyleViewModelTest, selectingAndTheSwitchWriteAtOnce)
{
    StyleViewModel page(settings);
    page.handleAppear();
    page.selectBuiltInMode("accurate");
    EXPECT_EQ(standard.string(Settings::selectedModeKey), "accurate"); // written though already selected
    page.selectBuiltInMode("professional");
    EXPECT_EQ(settings.selectedMode(), "professional");
    EXPECT_EQ(page.activeModeName(), "Professional");

    page.saveSmartFormatting(false);
    EXPECT_FALSE(page.smartFormatting());
    EXPECT_EQ(standard.boolean(Settings::smartFormattingKey), false);
    page.saveSmartFormatting(true);
    EXPECT_EQ(standard.boolean(Settings::smartFormattingKey), true);
}

TEST_F(StyleViewModelTest, addEditSelectAndDeleteCustomModes)
{
    StyleViewModel page(settings);
    page.handleAppear();
    page.addCustomMode(email);
    page.addCustomMode(meeting);
    EXPECT_EQ(page.customModes(), (QList<CustomMode>{email, meeting}));
    EXPECT_EQ(settings.pageCustomModes(), page.customModes());

    page.selectCustomMode(meeting);
    EXPECT_EQ(settings.selectedMode(), meeting.id);
    EXPECT_EQ(page.activeModeName(), "Møtereferat");

    CustomMode renamed = meeting;
    renamed.name = "Referat";
    page.updateCustomMode(renamed);
    EXPECT_EQ(page.customModes(), (QList<CustomMode>{email, renamed}));
    EXPECT_EQ(page.activeModeName(), "Referat");

    page.updateCustomMode(slack); // an id the list does not hold: unchanged, stored anyway
    EXPECT_EQ(page.customModes(), (QList<CustomMode>{email, renamed}));

    page.deleteCustomMode(email); // not selected: the selection stays
    EXPECT_EQ(settings.selectedMode(), meeting.id);
    page.deleteCustomMode(renamed); // selected: back to accurate
    EXPECT_EQ(page.selectedModeId(), "accurate");
    EXPECT_EQ(settings.selectedMode(), "accurate");
    EXPECT_TRUE(page.customModes().isEmpty());
    EXPECT_EQ(stored(), "[]");
}

TEST_F(StyleViewModelTest, deleteRemovesEveryModeWithTheId)
{
    settings.setCustomModes({email, meeting, email});
    StyleViewModel page(settings);
    page.handleAppear();
    page.deleteCustomMode(email);
    EXPECT_EQ(page.customModes(), QList<CustomMode>{meeting});
}

TEST_F(StyleViewModelTest, badEntriesAreSkippedAndDropAtTheNextSave)
{
    standard.setString(Settings::customModesKey,
                       R"([{"id":"1","name":"En","systemPrompt":"p1"},{"id":"2","name":"To"},)"
                       R"({"id":"3","name":"Tre","systemPrompt":"p3"}])");
    StyleViewModel page(settings);
    page.handleAppear();
    ASSERT_EQ(page.customModes().size(), 2);
    EXPECT_EQ(page.customModes()[0].icon, "sparkles");
    page.addCustomMode(slack);
    EXPECT_EQ(settings.pageCustomModes()->size(), 3);
    EXPECT_FALSE(stored().contains(R"("To")"));
}

TEST_F(StyleViewModelTest, editsApplyToTheListAsStoredNow)
{
    settings.setCustomModes({email});
    StyleViewModel page(settings);
    page.handleAppear();

    // Another page stores a longer list behind this one's back.
    settings.setCustomModes({email, meeting});
    page.addCustomMode(slack);
    EXPECT_EQ(settings.pageCustomModes(), (QList<CustomMode>{email, meeting, slack}));
    EXPECT_EQ(page.customModes(), (QList<CustomMode>{email, meeting, slack}));

    settings.setCustomModes({meeting, slack});
    CustomMode renamed = slack;
    renamed.name = "Chat";
    page.updateCustomMode(renamed);
    EXPECT_EQ(settings.pageCustomModes(), (QList<CustomMode>{meeting, renamed}));

    settings.setCustomModes({email, meeting, renamed});
    page.deleteCustomMode(meeting);
    EXPECT_EQ(settings.pageCustomModes(), (QList<CustomMode>{email, renamed}));
}

TEST_F(StyleViewModelTest, anUnreadableListIsKeptAsideBeforeTheFirstSave)
{
    const QString unreadable = R"([{"id":"1","name":"Min modus","systemPrompt":"Viktig")";
    standard.setString(Settings::customModesKey, unreadable);
    StyleViewModel page(settings);
    page.handleAppear();
    EXPECT_TRUE(page.customModes().isEmpty());

    LogCapture log;
    page.addCustomMode(email);
    EXPECT_EQ(standard.string("vumoCustomModesBackup"), unreadable);
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_EQ(settings.pageCustomModes(), QList<CustomMode>{email});

    page.addCustomMode(meeting); // now readable: nothing more is kept aside
    EXPECT_EQ(standard.string("vumoCustomModesBackup"), unreadable);
    EXPECT_EQ(log.lines().size(), 1);
}

TEST_F(StyleViewModelTest, activeModeName)
{
    const CustomMode shadowing{"casual", "Min uformelle", "p", "sparkles"};
    settings.setCustomModes({email, shadowing});
    const struct
    {
        const char* selected;
        const char* name;
    } cases[] = {
        {"accurate", "Accurate"},
        {"bullet-points", "Bullet Points"},
        {"8C1F6B2E-3D4A-4E5B-9F60-7A8B9C0D1E2F", "E-post"},
        {"casual", "Casual"}, // a built-in id wins over a custom mode with the same id
        {"Casual", "Accurate"}, // exact comparison
        {"gone", "Accurate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        settings.setSelectedMode(c.selected);
        StyleViewModel page(settings);
        page.handleAppear();
        EXPECT_EQ(page.activeModeName(), c.name);
    }
}

TEST(StyleViewModel, promptPreviewCutsAfterSixtyCharacters)
{
    const QString sixty = QString("abcdefghij").repeated(6);
    EXPECT_EQ(StyleViewModel::promptPreview(sixty), sixty);
    EXPECT_EQ(StyleViewModel::promptPreview(sixty + "k"), sixty + "...");
    EXPECT_EQ(StyleViewModel::promptPreview(""), "");
    // Counted in user-perceived characters: a flag, a family emoji and a decomposed å are one each.
    const QString clusters = QString::fromUtf8("🇳🇴👨‍👩‍👧a\u030A").repeated(20); // 60 characters
    EXPECT_EQ(StyleViewModel::promptPreview(clusters), clusters);
    EXPECT_EQ(StyleViewModel::promptPreview(clusters + "ø"), clusters + "...");
}
