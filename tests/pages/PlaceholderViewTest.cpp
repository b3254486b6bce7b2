#include "pages/PlaceholderView.h"

#include "tests/pages/PageProbe.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

using namespace PageProbe;

TEST(PlaceholderView, theNotesPageAnnouncesItsFeature)
{
    PlaceholderView page("note.text", "Notes", "Quick voice notes saved for later reference.");
    page.resize(700, 600);
    page.show();
    settle();
    EXPECT_EQ(shownTexts(page), (QStringList{"Notes", "Quick voice notes saved for later reference.", "Coming Soon"}));
    EXPECT_TRUE(visible<QAbstractButton>(page).isEmpty());
    EXPECT_FALSE(saveScreenshot(page, "notes").isEmpty());
}

TEST(PlaceholderView, aLongDescriptionWrapsCentredWithinThreeHundredPixels)
{
    PlaceholderView page("note.text", "Notes",
                         "Quick voice notes saved for later reference, sorted by day and searchable, so that "
                         "nothing you said is lost.");
    page.resize(700, 600);
    page.show();
    settle();
    ClampedText* description = visible<ClampedText>(page).value(0);
    ASSERT_TRUE(description);
    EXPECT_LE(description->width(), 300);
    const QStringList lines = description->visibleLines(description->width());
    EXPECT_EQ(lines.size(), 3);
    EXPECT_GE(description->height(), description->heightForWidth(description->width())); // no line cut off
    EXPECT_EQ(lines.join(' ').simplified(), description->text());
    const int centre = description->mapTo(&page, description->rect().center()).x();
    EXPECT_NEAR(centre, page.width() / 2, 2);
    EXPECT_FALSE(saveScreenshot(page, "notes-long").isEmpty());
}
