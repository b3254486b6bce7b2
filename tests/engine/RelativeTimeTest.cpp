#include "engine/RelativeTime.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(RelativeTime, largestUnitThatIsNotZero)
{
    const QDateTime now(QDate(2026, 3, 15), QTime(12, 0, 0));
    struct Case
    {
        const char* name;
        QDateTime date;
        const char* english;
    };
    const QList<Case> cases{
        {"sameMoment", now, "in 0 sec."},
        {"underASecond", now.addMSecs(-400), "0 sec. ago"}, // a past moment never reads "in ..."
        {"seconds", now.addSecs(-30), "30 sec. ago"},
        {"minutes", now.addSecs(-5 * 60 - 59), "5 min. ago"},
        {"hours", now.addSecs(-3 * 3600 - 120), "3 hr. ago"},
        {"oneDay", now.addDays(-1), "1 day ago"},
        {"sixDays", now.addDays(-6).addSecs(-3600), "6 days ago"},
        {"tenDaysIsAWeek", now.addDays(-10), "1 wk. ago"},
        {"months", now.addMonths(-3).addDays(-2), "3 mo. ago"},
        {"years", now.addYears(-2).addMonths(-5), "2 yr. ago"},
        {"future", now.addSecs(2 * 60), "in 2 min."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(abbreviatedRelativeTime(c.date, now, QLocale(QLocale::English, QLocale::UnitedStates)),
                  QString::fromUtf8(c.english));
    }
}

TEST(RelativeTime, inTheLocaleAsked)
{
    const QDateTime now(QDate(2026, 3, 15), QTime(12, 0, 0));
    EXPECT_EQ(abbreviatedRelativeTime(now.addSecs(-300), now, QLocale(QLocale::NorwegianBokmal, QLocale::Norway)),
              QStringLiteral("for 5 min siden"));
    EXPECT_EQ(abbreviatedRelativeTime(now.addSecs(-3 * 3600), now, QLocale(QLocale::Swedish, QLocale::Sweden)),
              QStringLiteral("för 3 tim sedan"));
}
