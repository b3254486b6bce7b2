#include "pages/SnippetsViewModel.h"

#include "engine/Log.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SnippetPrinter.h"
#include "tests/support/TestSettings.h"
#include "tests/support/TextForms.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QLocale norwegian(QLocale::NorwegianBokmal, QLocale::Norway);
const QLocale english(QLocale::English, QLocale::UnitedKingdom);

QStringList triggers(const QList<SnippetEntry>& snippets)
{
    QStringList texts;
    for (const SnippetEntry& snippet : snippets)
        texts.append(snippet.trigger);
    return texts;
}

class SnippetsViewModelTest : public testing::Test, protected TestSettings
{
protected:
    SnippetsViewModel makeModel(const QLocale& locale = norwegian)
    {
        return SnippetsViewModel({settings, [this] { return loggedIn; }, [this] { ++pushes; }, locale,
                                  [this] { return QStringLiteral("NEW-%1").arg(++made); }});
    }

    QList<SnippetEntry> stored() const
    {
        return settings.pageSnippets().value_or(QList<SnippetEntry>{{"<unreadable>", {}, {}}});
    }

    bool loggedIn = true;
    int pushes = 0;
    int made = 0;
};

const SnippetEntry address{"A1", "my address", "Storgata 1, 0155 Oslo\nMain Street entrance"};
const SnippetEntry brb{"B2", "brb", "be right back"};
const SnippetEntry hi{"C3", "Hi", "Hei på deg!"};

} // namespace

TEST_F(SnippetsViewModelTest, sortedByTriggerIgnoringCaseInTheLocaleAndStable)
{
    const QList<SnippetEntry> snippets{{"1", "beta", "b"}, {"2", "Alpha", "a"}, {"3", "alpha", "a"},
                                       {"4", "Åse", "å"},  {"5", "Zed", "z"},   {"6", "ærlig", "æ"}};
    EXPECT_EQ(triggers(SnippetsViewModel::filteredSnippets(snippets, "", norwegian)),
              (QStringList{"Alpha", "alpha", "beta", "Zed", "ærlig", "Åse"}));
    EXPECT_EQ(triggers(SnippetsViewModel::filteredSnippets(snippets, "", english)),
              (QStringList{"ærlig", "Alpha", "alpha", "Åse", "beta", "Zed"})); // æ as "ae"
}

TEST_F(SnippetsViewModelTest, theSearchLooksAtTriggersAndExpansions)
{
    const QList<SnippetEntry> snippets{address, brb, hi};
    const struct
    {
        const char* name;
        QString search;
        QStringList shown;
    } cases[] = {
        {"expansionMatches", "street", {"my address"}},
        {"triggerMatchesIgnoringCase", "BR", {"brb"}},
        {"diacriticsCount", "pa", {}},
        {"diacriticsFound", decomposed("PÅ"), {"Hi"}},
        {"severalInSortedOrder", "e", {"brb", "Hi", "my address"}},
        {"noMatch", "xyz", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(triggers(SnippetsViewModel::filteredSnippets(snippets, c.search, norwegian)), c.shown);
    }
}

TEST_F(SnippetsViewModelTest, addingAppendsWithANewUpperCaseIdAndPushes)
{
    settings.setSnippets({brb});
    SnippetsViewModel model = makeModel();
    model.loadSnippets();
    EXPECT_TRUE(model.handleSave(std::nullopt, "omw", "on my way"));
    EXPECT_EQ(stored(), (QList<SnippetEntry>{brb, {"NEW-1", "omw", "on my way"}}));
    EXPECT_EQ(pushes, 1);

    const QString id = SnippetsViewModel::newSnippetId();
    EXPECT_TRUE(
        QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(id).hasMatch())
        << id.toStdString();
    EXPECT_NE(id, SnippetsViewModel::newSnippetId());
}

TEST_F(SnippetsViewModelTest, anEditKeepsTheIdAndThePlace)
{
    settings.setSnippets({address, brb, hi});
    SnippetsViewModel model = makeModel();
    model.loadSnippets();
    EXPECT_TRUE(model.handleSave(brb, "brb!", "back soon"));
    EXPECT_EQ(stored(), (QList<SnippetEntry>{address, {"B2", "brb!", "back soon"}, hi}));
    EXPECT_EQ(pushes, 1);
}

TEST_F(SnippetsViewModelTest, aLostEditIsFoundByIdThenByItsOldTriggerElseNothingIsStored)
{
    // What the page had open, and what is stored by the time the editor hands over.
    const struct
    {
        const char* name;
        QList<SnippetEntry> storedNow;
        bool saved;
        QList<SnippetEntry> storedAfter;
    } cases[] = {
        {"sameIdMovedPlace", {brb, {"C3", "Hi", "old"}}, true, {brb, {"C3", "hello", "Hallo!"}}},
        // A sync joined "Hi" and "hi" and kept the other one's id.
        {"joinedByTriggerKey", {{"D4", "hi", "hei"}, brb}, true, {{"D4", "hello", "Hallo!"}, brb}},
        {"storedTriggerHasSpaces", {{"E5", " HI ", "hei"}}, true, {{"E5", "hello", "Hallo!"}}},
        {"goneEntirely", {brb}, false, {brb}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setSnippets({hi, brb});
        SnippetsViewModel model = makeModel();
        model.loadSnippets();
        settings.setSnippets(c.storedNow);
        const int pushesBefore = pushes;
        EXPECT_EQ(model.handleSave(hi, "hello", "Hallo!"), c.saved);
        EXPECT_EQ(stored(), c.storedAfter);
        EXPECT_EQ(model.snippets(), c.storedAfter); // the page shows what is stored
        EXPECT_EQ(pushes - pushesBefore, c.saved ? 1 : 0);
    }
}

TEST_F(SnippetsViewModelTest, deleteRemovesByIdElseByTrigger)
{
    settings.setSnippets({address, brb, {"B2", "brb", "twice the id"}, hi});
    SnippetsViewModel model = makeModel();
    model.loadSnippets();
    model.deleteSnippet(brb);
    EXPECT_EQ(stored(), (QList<SnippetEntry>{address, hi}));
    settings.setSnippets({address, {"F6", "hi", "joined"}});
    model.deleteSnippet(hi); // "C3" is gone; its trigger is still there under another id
    EXPECT_EQ(stored(), (QList<SnippetEntry>{address}));
    model.deleteSnippet(brb); // nothing left to remove: stored and pushed all the same
    EXPECT_EQ(stored(), (QList<SnippetEntry>{address}));
    EXPECT_EQ(pushes, 3);
}

TEST_F(SnippetsViewModelTest, aListStoredBehindThePageSurvivesTheNextAdd)
{
    SnippetsViewModel model = makeModel();
    model.loadSnippets();
    settings.setSnippets({address, brb}); // a sync stored its merged list
    model.addSnippet("hi", "hei");
    EXPECT_EQ(stored(), (QList<SnippetEntry>{address, brb, {"NEW-1", "hi", "hei"}}));
}

TEST_F(SnippetsViewModelTest, signedOutSavesWithoutPushing)
{
    loggedIn = false;
    SnippetsViewModel model = makeModel();
    model.addSnippet("hi", "hei");
    model.deleteSnippet({"NEW-1", "hi", "hei"});
    EXPECT_EQ(settings.store().string(Settings::snippetsKey), "[]");
    EXPECT_EQ(pushes, 0);
}

TEST_F(SnippetsViewModelTest, anUnreadableStoredListIsKeptAsideBeforeTheFirstSave)
{
    settings.setSnippets({brb});
    SnippetsViewModel model = makeModel();
    model.loadSnippets();
    // The engine expands this entry, but the page needs every member: the list is unreadable to it.
    const QString unreadable = R"([{"trigger":"omw","expansion":"on my way"}])";
    settings.store().setString(Settings::snippetsKey, unreadable);
    model.loadSnippets();
    EXPECT_EQ(model.snippets(), QList<SnippetEntry>{brb});

    LogCapture log;
    model.addSnippet("hi", "hei");
    EXPECT_EQ(settings.store().string("vumoSnippetsBackup"), unreadable);
    EXPECT_EQ(log.lines(),
              QStringList{"⚙️ [Settings] Could not read vumoSnippets, kept it under vumoSnippetsBackup"});
    EXPECT_EQ(stored(), (QList<SnippetEntry>{brb, {"NEW-1", "hi", "hei"}}));

    // A lost edit stores nothing, so nothing is kept aside either.
    settings.store().setString(Settings::snippetsKey, "not json");
    settings.store().remove("vumoSnippetsBackup");
    EXPECT_FALSE(model.updateSnippet({"GONE", "gone", "x"}, "gone", "y"));
    EXPECT_FALSE(settings.store().contains("vumoSnippetsBackup"));
    EXPECT_EQ(settings.store().string(Settings::snippetsKey), "not json");
}

TEST_F(SnippetsViewModelTest, triggerKeysTrimLowerCaseAndCompose)
{
    EXPECT_EQ(SnippetsViewModel::triggerKey(QString::fromUtf16(u" \tBLÅ\u00A0")), SnippetsViewModel::triggerKey("blå"));
    EXPECT_EQ(SnippetsViewModel::triggerKey(decomposed("Blå")), SnippetsViewModel::triggerKey("blå"));
    EXPECT_NE(SnippetsViewModel::triggerKey("bla"), SnippetsViewModel::triggerKey("blå"));
    EXPECT_NE(SnippetsViewModel::triggerKey("\nhi"), SnippetsViewModel::triggerKey("hi")); // line breaks stay
}
